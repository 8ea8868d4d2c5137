// kxprint, the technicians' tool, against the private CUPS scheduler.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "tests/functional/cups/private_cups.h"
#include "tests/unit/printing/printing_test_support.h"

namespace kx {
namespace {

constexpr const char* kExampleJob = R"({"prtLines":[{"Data":"abc"},{"Data":"TOTAL","OptionX2":"倍高宽"}]})";
constexpr const char* kExampleBytes = "1C 26 61 62 63 0A 1B 21 30 54 4F 54 41 4C 0A 1B 21 00 0A 0A 0A 1D 56 31";

class Kxprint : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test::PrivateCups::Use(error)) << error;
    queue_ = std::make_unique<test::RawQueue>(listener_.port(), "kxprint");
    ASSERT_TRUE(queue_->ok()) << queue_->error();
    // mkstemp fills in the XXXXXX of name in place and creates the file. The descriptor is closed
    // and the path is reopened by ofstream to write the job.
    char name[] = "/tmp/kx-job.XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    job_file_ = name;
    std::ofstream(job_file_) << kExampleJob;
  }
  // job_file_ stays empty if SetUp stopped before mkstemp succeeded, so nothing is unlinked then.
  void TearDown() override {
    if (!job_file_.empty()) unlink(job_file_.c_str());
  }

  test::CaptureListener listener_;
  std::unique_ptr<test::RawQueue> queue_;
  std::string job_file_;
};

TEST_F(Kxprint, PrintsTheExampleIntoARawQueue) {
  // No stdin input is given; the job is read from the temporary file.
  const auto r = test::RunProgram({KX_KXPRINT, "--printer", queue_->name(), "--type", "通用打印机", "--paper", "58",
                                   job_file_});
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.output, "{\"Status\":true}\n");
  const auto documents = listener_.WaitFor(1);
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(test::ToHex(documents[0]), kExampleBytes);
}

TEST_F(Kxprint, ReadsTheJobFromStandardInput) {
  // "-" makes kxprint read the job from standard input, which is the second argument of
  // RunProgram. No --paper is given here.
  const auto r = test::RunProgram({KX_KXPRINT, "--printer", queue_->name(), "--type", "北洋", "-"},
                                  R"({"prtLines":[{"Data":"A","OptionX2":"倍高"}]})");
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  const auto documents = listener_.WaitFor(1);
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(test::ToHex(documents[0]), "1C 26 1D 21 01 41 0A 1D 21 00 0A 0A 0A 1D 56 31");
}

TEST_F(Kxprint, ListShowsTheQueues) {
  const auto r = test::RunProgram({KX_KXPRINT, "--list"});
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  // A trailing newline is required, so a longer queue name that merely starts with this one does
  // not match.
  EXPECT_NE(r.output.find(queue_->name() + "\n"), std::string::npos) << r.output;
}

TEST_F(Kxprint, FailuresExitNonZeroWithAMessage) {
  // Exit code 1 comes with a JSON failure answer on stdout. Code 3, for an unreadable job file,
  // and code 2, for a missing job argument or a --paper without a value, print nothing on stdout.
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int exit_code;
    std::string output;
  } cases[] = {
      {{"--printer", queue_->name() + "_missing", job_file_}, "", 1,
       "{\"Status\":false,\"errMsg\":\"不能启动打印机\"}\n"},
      {{"--printer", queue_->name(), "-"}, "[1,2]", 1, "{\"Status\":false,\"errMsg\":\"传入打印字符串有误\"}\n"},
      {{"--printer", queue_->name(), job_file_ + ".missing"}, "", 3, ""},
      {{"--printer", queue_->name()}, "", 2, ""},
      {{"--paper"}, "", 2, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{KX_KXPRINT};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = test::RunProgram(argv, c.input);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args.front();
    EXPECT_EQ(r.output, c.output);
    // Every failure must also write a line starting with "kxprint: " to stderr.
    EXPECT_NE(r.errors.find("kxprint: "), std::string::npos) << r.errors;
  }
  // None of the failing cases may have sent anything to the printer.
  EXPECT_EQ(listener_.WaitFor(1, std::chrono::milliseconds(500)).size(), 0u);
}

}  // namespace
}  // namespace kx
