// Receipts printed by PosPrint through the private CUPS scheduler into raw
// queues whose device is a capture listener: what the printer receives, and
// how refusals of the spooler are answered.
#include <gtest/gtest.h>

#include <memory>

#include "printing/kx_pos_print.h"
#include "printing/posix/cups_spooler.h"
#include "printing/posix/printing_calls.h"
#include "printing/print_jobs.h"
#include "tests/functional/cups/private_cups.h"
#include "tests/unit/printing/printing_test_support.h"

namespace kx {
namespace {

using namespace std::chrono_literals;
using test::Hex;
using test::ToHex;

// Every receipt expected below starts with the same two bytes as kExampleBytes and ends with its
// last six.
constexpr const char* kExampleJob = R"({"prtLines":[{"Data":"abc"},{"Data":"TOTAL","OptionX2":"倍高宽"}]})";
constexpr const char* kExampleBytes = "1C 26 61 62 63 0A 1B 21 30 54 4F 54 41 4C 0A 1B 21 00 0A 0A 0A 1D 56 31";
// The three failure answers are compared as whole strings, so any change to their wording or key
// order fails the tests.
constexpr std::string_view kMalformed = R"({"Status":false,"errMsg":"传入打印字符串有误"})";
constexpr std::string_view kCannotOpen = R"({"Status":false,"errMsg":"不能启动打印机"})";
constexpr std::string_view kNotSubmitted = R"({"Status":false,"errMsg":"打印任务提交失败"})";

// Each test creates a raw queue named after itself, so tests never share a queue on the common
// cupsd.
std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

class CupsPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test::PrivateCups::Use(error)) << error;
    // A listener without a positive port could not serve as a queue's device.
    ASSERT_GT(listener_.port(), 0);
    queue_ = std::make_unique<test::RawQueue>(listener_.port(), TestName());
    ASSERT_TRUE(queue_->ok()) << queue_->error();
  }

  // The paper width is always "58"; only the printer type can be chosen per call.
  std::string Print(std::string_view job, std::string_view type = "通用打印机") {
    return PosPrint(job, test::Printer(queue_->name(), type, "58"));
  }
  // The bytes of the one document the printer received.
  std::string Received() {
    // WaitFor(1) returns the documents received so far, up to one. "(nothing)" makes an empty
    // result fail the comparison readably.
    const auto documents = listener_.WaitFor(1);
    EXPECT_EQ(documents.size(), 1u);
    return documents.empty() ? std::string("(nothing)") : ToHex(documents.front());
  }
  void Run(const std::vector<std::string>& argv) {
    const auto r = test::RunProgram(argv);
    // ASSERT inside a helper ends only the helper, so the calling test goes on after a failed
    // command.
    ASSERT_EQ(r.exit_code, 0) << argv[0] << ": " << r.errors;
  }

  test::CaptureListener listener_;
  std::unique_ptr<test::RawQueue> queue_;
};

TEST_F(CupsPrinting, TheExampleReceiptArrivesByteForByte) {
  EXPECT_EQ(Print(kExampleJob), R"({"Status":true})");
  EXPECT_EQ(Received(), kExampleBytes);
}

TEST_F(CupsPrinting, SettingsComeFromTheSharedBlock) {
  // A pid-suffixed name keeps concurrent test processes from sharing one block. It is reset to ""
  // after the block is closed.
  UseSharedBlockName("/kx-print-test." + std::to_string(getpid()));
  ASSERT_TRUE(CreateSharedBlock());
  ASSERT_TRUE(PublishSettings(test::Printer(queue_->name(), "通用打印机", "80")));
  EXPECT_EQ(PosPrintFromSharedBlock(kExampleJob), R"({"Status":true})");
  EXPECT_EQ(GetPrintSetFromSharedBlock(), R"({"PrtName":")" + queue_->name() +
                                              R"(","PrtTypeName":"通用打印机","PrtPaper":"80","tmpRowByte":"46"})");
  CloseSharedBlock();
  UseSharedBlockName("");
  // The document is read only after the block is closed, so the capture does not depend on the
  // block staying open.
  EXPECT_EQ(Received(), kExampleBytes);
}

TEST_F(CupsPrinting, StyleCommandsOfEveryPrinterType) {
  // Lines "X" in double height, double width, both, and normal ("普通").
  const std::string job =
      R"({"prtLines":[{"Data":"X","OptionX2":"倍高"},{"Data":"X","OptionX2":"倍宽"},)"
      R"({"Data":"X","OptionX2":"倍高宽"},{"Data":"X","OptionX2":"普通"}]})";
  struct Case {
    const char* type;
    const char* bytes;
  } cases[] = {
      {"通用打印机", "1B 21 10 58 0A 1B 21 00 1B 21 20 58 0A 1B 21 00 1B 21 30 58 0A 1B 21 00 1B 21 00 58 0A 1B 21 00"},
      {"公达", "1B 21 10 58 0A 1B 21 00 1B 21 20 58 0A 1B 21 00 1B 21 30 58 0A 1B 21 00 1B 21 00 58 0A 1B 21 00"},
      {"研科", "1B 21 10 58 0A 1B 21 00 1B 21 20 58 0A 1B 21 00 1B 21 30 58 0A 1B 21 00 1B 21 00 58 0A 1B 21 00"},
      {"爱普生TM210\\220",
       "1C 21 08 58 0A 1C 21 00 1C 21 04 58 0A 1C 21 00 1C 21 0C 58 0A 1C 21 00 1C 21 00 58 0A 1C 21 00"},
      {"佳博GP-76XX", "1C 21 08 58 0A 1C 21 00 1C 21 04 58 0A 1C 21 00 1C 21 0C 58 0A 1C 21 00 1C 21 00 58 0A 1C 21 00"},
      {"北洋", "1D 21 01 58 0A 1D 21 00 1D 21 10 58 0A 1D 21 00 1D 21 11 58 0A 1D 21 00 1D 21 00 58 0A 1D 21 00"},
      {"佳博GP-80XXX", "1D 21 01 58 0A 1D 21 00 1D 21 10 58 0A 1D 21 00 1D 21 11 58 0A 1D 21 00 1D 21 00 58 0A 1D 21 00"},
      {"芯烨", "1D 21 01 58 0A 1D 21 00 1D 21 10 58 0A 1D 21 00 1D 21 11 58 0A 1D 21 00 1D 21 00 58 0A 1D 21 00"},
      {"思普瑞特SP-POS76II",
       "1C 21 10 58 0A 1C 21 00 1C 21 20 58 0A 1C 21 00 1C 21 30 58 0A 1C 21 00 1C 21 00 58 0A 1C 21 00"},
      {"", "58 0A 58 0A 58 0A 58 0A"},
  };
  // All ten cases go to the one queue of this test before any output is awaited.
  for (const auto& c : cases) ASSERT_EQ(Print(job, c.type), R"({"Status":true})") << c.type;
  const auto documents = listener_.WaitFor(std::size(cases));
  ASSERT_EQ(documents.size(), std::size(cases));
  // Jobs on one queue are printed in the order they were submitted.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Each case's bytes sit between the same prefix and suffix as the example receipt. The empty
    // type is expected to add no style commands at all.
    EXPECT_EQ(ToHex(documents[i]), "1C 26 " + std::string(cases[i].bytes) + " 0A 0A 0A 1D 56 31") << cases[i].type;
  }
}

TEST_F(CupsPrinting, EmptyReceipt) {
  EXPECT_EQ(Print(R"({"prtLines":[]})"), R"({"Status":true})");
  // With no lines, only the fixed prefix and suffix are printed.
  EXPECT_EQ(Received(), "1C 26 0A 0A 0A 1D 56 31");
}

TEST_F(CupsPrinting, ChineseTextArrivesAsGbk) {
  EXPECT_EQ(Print(R"({"prtLines":[{"Data":"合计：￥12.50"},{"Data":"谢谢惠顾😀"}]})"), R"({"Status":true})");
  // The whole sequence is compared as hex, including the bytes for the emoji.
  EXPECT_EQ(Received(), "1C 26 BA CF BC C6 A3 BA A3 A4 31 32 2E 35 30 0A D0 BB D0 BB BB DD B9 CB 3F 0A 0A 0A 0A 1D 56 31");
}

TEST_F(CupsPrinting, MalformedJobsLeaveNoJobInTheQueue) {
  // The jobs are a top-level array, an empty object, non-JSON text, a string in place of prtLines,
  // an invalid 0xFF byte, 100 nested brackets, and a Data string of 10 << 20 = 10485760 bytes.
  // Each must give kMalformed.
  const std::string jobs[] = {"[]", "{}", "not json", R"({"prtLines":"x"})", "{\"prtLines\":[\"\xFF\"]}",
                              std::string(100, '[') + std::string(100, ']'),
                              std::string(R"({"prtLines":[{"Data":")") + std::string(10 << 20, 'x') + "\"}]}"};
  for (const auto& job : jobs) EXPECT_EQ(Print(job), kMalformed);
  EXPECT_EQ(queue_->PendingJobs(), 0);
  // The next good job is the first document the printer sees.
  EXPECT_EQ(Print(kExampleJob), R"({"Status":true})");
  EXPECT_EQ(Received(), kExampleBytes);
  // Exactly one connection shows that none of the malformed jobs ever reached the device.
  EXPECT_EQ(listener_.Connections(), 1u);
}

TEST_F(CupsPrinting, PrinterThatDoesNotExist) {
  // A missing queue name and an empty name both give kCannotOpen, and nothing reaches the listener
  // within 500 ms.
  EXPECT_EQ(PosPrint(kExampleJob, test::Printer(queue_->name() + "_missing", "北洋", "58")), kCannotOpen);
  EXPECT_EQ(PosPrint(kExampleJob, test::Printer("", "北洋", "58")), kCannotOpen);
  EXPECT_EQ(listener_.WaitFor(1, 500ms).size(), 0u);
}

TEST_F(CupsPrinting, QueueThatRejectsJobsIsAFailure) {
  // A queue that rejects jobs refuses the submission. The answer is kNotSubmitted and no job is
  // left waiting; cupsaccept restores the queue for the retry.
  Run({"cupsreject", queue_->name()});
  EXPECT_EQ(Print(kExampleJob), kNotSubmitted);
  EXPECT_EQ(queue_->PendingJobs(), 0);
  Run({"cupsaccept", queue_->name()});
  EXPECT_EQ(Print(kExampleJob), R"({"Status":true})");
  EXPECT_EQ(Received(), kExampleBytes);
}

TEST_F(CupsPrinting, StoppedQueueKeepsTheJobForLater) {
  // Handed to the queue is a success, even when the printer prints later.
  Run({"cupsdisable", queue_->name()});
  EXPECT_EQ(Print(kExampleJob), R"({"Status":true})");
  EXPECT_EQ(queue_->PendingJobs(), 1);
  EXPECT_EQ(listener_.Connections(), 0u);
  Run({"cupsenable", queue_->name()});
  EXPECT_EQ(Received(), kExampleBytes);
}

TEST_F(CupsPrinting, RefusedWriteWithdrawsTheJob) {
  // The counter is static, so it counts calls across the whole print. Only the second piece gets
  // HTTP_STATUS_ERROR.
  printing_sys::Calls().cupsWriteRequestData = [](http_t* http, const char* data, size_t n) {
    // The scheduler takes the first piece and refuses the next.
    static int calls = 0;
    return ++calls == 2 ? HTTP_STATUS_ERROR : printing_sys::RealCalls().cupsWriteRequestData(http, data, n);
  };
  const std::string answer = Print(kExampleJob);
  // The real calls are restored before the checks, so a failing check cannot leave the hook in
  // place for later tests.
  printing_sys::Calls() = printing_sys::RealCalls();
  EXPECT_EQ(answer, kNotSubmitted);
  // After two seconds without a document and with no job pending, the refused job was withdrawn
  // and not left queued.
  EXPECT_EQ(listener_.WaitFor(1, 2s).size(), 0u);
  EXPECT_EQ(queue_->PendingJobs(), 0);
}

}  // namespace
}  // namespace kx
