// The print settings dialog on the real toolkit: it lists the queues of the
// private cupsd, selects what Config.ini holds, and saves only when asked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/functional/cups/private_cups.h"
#include "tests/unit/settings/test_files.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// One private cupsd, one capture listener and two raw queues serve every test in this suite. Each
// test still gets its own scratch folder and Config.ini.
class PrintSetDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // An assertion failure here ends this function early, so the queues are never created.
    ASSERT_TRUE(test::PrivateCups::Use(error)) << error;
    listener_ = std::make_unique<test::CaptureListener>();
    // Both queues are made on the same listener port, so the listener receives whatever either
    // queue prints.
    first_ = std::make_unique<test::RawQueue>(listener_->port(), "dialog_a");
    second_ = std::make_unique<test::RawQueue>(listener_->port(), "dialog_b");
    ASSERT_TRUE(first_->ok()) << first_->error();
    ASSERT_TRUE(second_->ok()) << second_->error();
  }
  // The queues are destroyed before the listener whose port they were created on.
  static void TearDownTestSuite() {
    second_.reset();
    first_.reset();
    listener_.reset();
  }

  void SetUp() override {
    // Each dialog run is its own login session with its own shared block.
    const std::string session = "kxdialog" + std::to_string(getpid()) + "_" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    setenv("XDG_SESSION_ID", session.c_str(), 1);
    fs::copy_file(KX_PRINT_SET_HARNESS, dir_.file("print_set_harness"));
  }

  // Config.ini sits beside the harness copy, in the folder the harness is run from.
  std::string Ini() const { return dir_.file("Config.ini"); }

  // Runs the dialog from the scratch program folder and returns its output.
  std::string Run(std::vector<std::string> actions) {
    // actions is taken by value, so inserting the program path as argv[0] leaves the caller's
    // vector untouched.
    actions.insert(actions.begin(), dir_.file("print_set_harness"));
    const test::ProgramResult r = test::RunProgram(actions, {}, std::chrono::seconds(60));
    EXPECT_EQ(r.exit_code, 0) << r.errors;
    return r.output;
  }

  // The search finds the first line that starts with the list name and a colon, and returns the
  // text after its last "selected=". The +9 skips those nine characters, so "types: [a] [b]
  // selected=3" gives "3". "?" means the list was never printed, which keeps it distinct from
  // "-1".
  static std::string Selected(const std::string& output, const std::string& list) {
    const auto at = output.find(list + ":");
    if (at == std::string::npos) return "?";
    const auto line_end = output.find('\n', at);
    const std::string line = output.substr(at, line_end - at);
    return line.substr(line.rfind("selected=") + 9);
  }

  static std::vector<std::string> SpoolerQueues() {
    // lpstat -e prints one queue name per line. The loop splits only at newlines, so a last line
    // without a newline would be dropped.
    const auto lpstat = test::RunProgram({"lpstat", "-e"});
    EXPECT_EQ(lpstat.exit_code, 0) << lpstat.errors;
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t end; (end = lpstat.output.find('\n', start)) != std::string::npos; start = end + 1)
      names.push_back(lpstat.output.substr(start, end - start));
    return names;
  }

  // The entries of a "list: [a] [b] selected=n" line.
  static std::vector<std::string> Listed(const std::string& output, const std::string& list) {
    std::vector<std::string> entries;
    const auto at = output.find(list + ":");
    if (at == std::string::npos) return entries;
    const std::string line = output.substr(at, output.find('\n', at) - at);
    // Each entry runs from '[' to the next "] ", so the last entry still ends before " selected=".
    // An entry whose text contains "] " would be cut short. For example, "printers: [a] [b]
    // selected=-1" gives {a, b}.
    for (std::size_t open = line.find('['); open != std::string::npos; open = line.find('[', open + 1)) {
      const auto close = line.find("] ", open);
      if (close == std::string::npos) break;
      entries.push_back(line.substr(open + 1, close - open - 1));
      // The next '[' is searched after the closing bracket, so a '[' inside an entry is not
      // treated as a new one.
      open = close;
    }
    return entries;
  }

  test::ScratchDir dir_;
  // These are static inline so that SetUpTestSuite can fill them once and every test can share
  // them.
  static inline std::unique_ptr<test::CaptureListener> listener_;
  static inline std::unique_ptr<test::RawQueue> first_, second_;
};

// Other tests add and remove queues on the same cupsd while this one runs, so
// only the queues present both before and after the dialog must appear, and
// in the order the spooler gives them.
TEST_F(PrintSetDialog, ListsTheSpoolersQueuesInItsOrder) {
  const std::vector<std::string> before = SpoolerQueues();
  const std::string out = Run({"dump", "close"});
  const std::vector<std::string> after = SpoolerQueues();

  // lasting keeps the queues of before that still exist after, in before's order. listed keeps the
  // dialog's entries that are in lasting, in the dialog's order. Equality therefore checks both
  // membership and order. For example, before {a,b,x}, after {a,b,y} and dialog [a,y,b] give
  // lasting {a,b} and listed {a,b}.
  std::vector<std::string> lasting;
  for (const std::string& name : before)
    if (std::find(after.begin(), after.end(), name) != after.end()) lasting.push_back(name);
  std::vector<std::string> listed;
  for (const std::string& name : Listed(out, "printers"))
    if (std::find(lasting.begin(), lasting.end(), name) != lasting.end()) listed.push_back(name);

  EXPECT_EQ(listed, lasting) << out;
  // This test writes no Config.ini, so no printer is expected to be selected.
  EXPECT_EQ(Selected(out, "printers"), "-1") << out;
  EXPECT_NE(std::find(lasting.begin(), lasting.end(), first_->name()), lasting.end());
  EXPECT_NE(std::find(lasting.begin(), lasting.end(), second_->name()), lasting.end());
}

TEST_F(PrintSetDialog, WithoutAPrintSetSectionNothingIsSelectedAndSavingWritesEmptyValues) {
  // The file uses CRLF line ends. The expected result below keeps them, and the appended section
  // uses CRLF too, with its keys in the order PrtName, PrtTypeName, PrtPager.
  test::WriteBytes(Ini(), "[SysSet]\r\nPageIndex=https://shop.example.com/\r\n");
  const std::string out = Run({"dump", "save"});
  EXPECT_EQ(Selected(out, "printers"), "-1");
  EXPECT_EQ(Selected(out, "types"), "-1");
  EXPECT_EQ(Selected(out, "papers"), "-1");
  EXPECT_EQ(test::ReadBytes(Ini()),
            "[SysSet]\r\nPageIndex=https://shop.example.com/\r\n[PrintSet]\r\nPrtName=\r\nPrtTypeName=\r\nPrtPager=\r\n");
}

TEST_F(PrintSetDialog, SelectsStoredValuesIgnoringCase) {
  std::string upper = second_->name();
  // The name is upper-cased byte by byte with toupper, which changes only single-byte letters. The
  // cast to unsigned char keeps bytes above 127 valid for toupper.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The stored type is written in lower-case letters and is still expected to select entry 3. The
  // paper "76" is expected to select entry 1.
  test::WriteBytes(Ini(), "[PrintSet]\nPrtName=" + upper + "\nPrtTypeName=佳博gp-80xxx\nPrtPager=76\n");
  fs::create_directories(KX_SCREENSHOT_DIR);
  const std::string out = Run({"dump", "shot", KX_SCREENSHOT_DIR "/print_set_dialog.png", "close"});
  // Only "some printer is selected" is checked, because the index of second_ depends on the queues
  // other tests have added.
  EXPECT_NE(Selected(out, "printers"), "-1") << out;
  EXPECT_EQ(Selected(out, "types"), "3");
  EXPECT_EQ(Selected(out, "papers"), "1");
  EXPECT_TRUE(fs::exists(KX_SCREENSHOT_DIR "/print_set_dialog.png"));
}

TEST_F(PrintSetDialog, SavingChangesConfigButNotWhatPagesAreToldUntilRestart) {
  test::WriteBytes(Ini(), "[PrintSet]\nPrtName=" + first_->name() + "\nPrtTypeName=北洋\nPrtPager=58\n");
  // Type index 8 and paper index 2 are expected to save as 研科 and 80. The getprintset before save
  // and the one after it should both still report the start-up values.
  const std::string out =
      Run({"getprintset", "printer", second_->name(), "type", "8", "paper", "2", "save", "getprintset"});
  EXPECT_EQ(test::ReadBytes(Ini()),
            "[PrintSet]\nPrtName=" + second_->name() + "\nPrtTypeName=研科\nPrtPager=80\n");
  EXPECT_NE(out.find("closed PrtName=" + second_->name() + " PrtTypeName=研科 PrtPager=80 reference=cleared"),
            std::string::npos)
      << out;
  // tmpRowByte is 32 with paper 58 here, and 46 with paper 80 in the next run.
  const std::string before = "getprintset: {\"PrtName\":\"" + first_->name() +
                             "\",\"PrtTypeName\":\"北洋\",\"PrtPaper\":\"58\",\"tmpRowByte\":\"32\"}";
  // Asked before and after saving: the values of start-up both times.
  const auto first = out.find(before);
  ASSERT_NE(first, std::string::npos) << out;
  // Searching from first + 1 finds a second occurrence, which shows the answer after saving is
  // unchanged.
  EXPECT_NE(out.find(before, first + 1), std::string::npos) << out;

  // The next start publishes the new choice.
  const std::string next = Run({"getprintset", "close"});
  // Only a new process, which loads and publishes the saved file again, reports the new choice.
  EXPECT_NE(next.find("getprintset: {\"PrtName\":\"" + second_->name() +
                      "\",\"PrtTypeName\":\"研科\",\"PrtPaper\":\"80\",\"tmpRowByte\":\"46\"}"),
            std::string::npos)
      << next;
}

TEST_F(PrintSetDialog, ClosingByTheFrameLeavesConfigByteForByte) {
  // The comment line, the spaces around '=', the missing PrtTypeName and the CRLF ends must all
  // survive untouched.
  const std::string before = "; counter 2\r\n[PrintSet]\r\nPrtName = " + first_->name() + "\r\nPrtPager=80\r\n";
  test::WriteBytes(Ini(), before);
  // All three lists are changed before the frame close, so an unchanged file shows that closing
  // saved nothing.
  Run({"printer", second_->name(), "type", "5", "paper", "0", "close"});
  EXPECT_EQ(test::ReadBytes(Ini()), before);
}

TEST_F(PrintSetDialog, AFailedWriteShowsTheErrorAndKeepsTheDialogOpen) {
  test::WriteBytes(Ini(), "[PrintSet]\nPrtName=old\nPrtTypeName=北洋\nPrtPager=58\n");
  // fail-write 2 makes the second write of Config.ini after that point fail.
  const std::string out =
      Run({"printer", first_->name(), "type", "0", "paper", "2", "fail-write", "2", "save", "dump", "close"});
  EXPECT_NE(out.find("error: Unable to write to " + Ini() + "\n"), std::string::npos) << out;
  // Still open after the error: the lists could be read again.
  EXPECT_NE(out.find("papers:"), std::string::npos) << out;
  // The expected file has the new printer name but the old type and paper, even though type 0 and
  // paper 2 were chosen.
  EXPECT_EQ(test::ReadBytes(Ini()), "[PrintSet]\nPrtName=" + first_->name() + "\nPrtTypeName=北洋\nPrtPager=58\n");
}

}  // namespace
}  // namespace kx
