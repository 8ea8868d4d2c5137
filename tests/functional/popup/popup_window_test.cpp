// The popup window on the real engine: the address shown to the operator
// first, then loaded; closing at any moment closes it at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/functional/cups/private_cups.h"
#include "tests/unit/settings/test_files.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

class PopupWindow : public ::testing::Test {
 protected:
  // The harness is copied into the scratch folder and run from there, so any file it writes beside
  // itself lands in dir_. The first test depends on this when it copies popup.png out afterwards.
  void SetUp() override { fs::copy_file(KX_POPUP_HARNESS, dir_.file("popup_harness")); }

  // The copied harness becomes argv[0] and the test's arguments follow it. A nonzero exit only
  // records a failure, so the output is still returned and the later checks can print it.
  std::string Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{dir_.file("popup_harness")};
    argv.insert(argv.end(), args.begin(), args.end());
    const test::ProgramResult r = test::RunProgram(argv, {}, std::chrono::seconds(90));
    EXPECT_EQ(r.exit_code, 0) << r.errors;
    return r.output;
  }

  test::ScratchDir dir_;
};

// The page is a local file, so loading it needs no network. The test only checks that each
// expected line appears somewhere in the output.
TEST_F(PopupWindow, ShowsTheAddressThenLoadsIt) {
  const std::string page = dir_.file("page.html");
  test::WriteBytes(page, "<html><body style='background:#fd0'><h1>Kx popup</h1></body></html>");
  const std::string url = "file://" + page;
  const std::string out = Run({url});
  EXPECT_NE(out.find("message: " + url + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("caption: Kx软件\n"), std::string::npos) << out;
  EXPECT_NE(out.find("size: 690x402\n"), std::string::npos) << out;
  EXPECT_NE(out.find("resizable: 0\nmodal: 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("loaded: " + url + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("closed reference=cleared"), std::string::npos) << out;
  fs::create_directories(KX_SCREENSHOT_DIR);
  // The copy overwrites, so a screenshot left by an earlier run is replaced instead of making the
  // copy throw.
  fs::copy_file(dir_.file("popup.png"), KX_SCREENSHOT_DIR "/popup_window.png", fs::copy_options::overwrite_existing);
}

TEST_F(PopupWindow, AnEmptyAddressShowsAnEmptyBoxAndLoadsNothing) {
  // The empty string is still a real argv element, so the harness receives an empty address, not a
  // missing one.
  const std::string out = Run({""});
  EXPECT_NE(out.find("message: \n"), std::string::npos) << out;
  EXPECT_NE(out.find("closed reference=cleared"), std::string::npos) << out;
}

TEST_F(PopupWindow, ClosingWhileTheBrowserIsCreatedClosesAtOnce) {
  const std::string out = Run({"file:///nowhere.html", "close-at-show"});
  // The message line must be absent altogether, not merely empty.
  EXPECT_EQ(out.find("message:"), std::string::npos) << out;
  EXPECT_NE(out.find("closed at show"), std::string::npos) << out;
}

}  // namespace
}  // namespace kx
