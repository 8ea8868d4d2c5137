// A CUPS scheduler that stops answering in the middle of a receipt. It is
// the fixture kx_cupsd_paused, a scheduler no other test uses.
#include <gtest/gtest.h>
#include <signal.h>

#include "printing/kx_pos_print.h"
#include "printing/posix/cups_spooler.h"
#include "printing/posix/printing_calls.h"
#include "printing/print_jobs.h"
#include "tests/functional/cups/private_cups.h"
#include "tests/unit/printing/printing_test_support.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

pid_t g_paused = -1;

TEST(CupsStall, SchedulerThatStopsAnsweringMidJobIsAFailure) {
  std::string error;
  ASSERT_TRUE(test::PrivateCups::Use(error)) << error;
  test::CaptureListener listener;
  test::RawQueue queue(listener.port(), "stall");
  ASSERT_TRUE(queue.ok()) << queue.error();

  // The scheduler stops answering once the document has begun.
  g_paused = test::PrivateCups::Current().pid;
  printing_sys::Calls().cupsWriteRequestData = [](http_t* http, const char* data, size_t n) {
    kill(g_paused, SIGSTOP);
    return printing_sys::RealCalls().cupsWriteRequestData(http, data, n);
  };
  CupsSpooler spooler(1500ms);
  TKxPosPrint driver(spooler);
  const std::string answer = PosPrint(R"({"prtLines":[{"Data":"abc"}]})",
                                      test::Printer(queue.name(), "通用打印机", "58"), driver);
  printing_sys::Calls() = printing_sys::RealCalls();
  kill(g_paused, SIGCONT);

  // Not confirmed is not printed as far as the page knows. (What the
  // scheduler had already received may still come out once it wakes: the
  // withdrawal could not reach it.)
  EXPECT_EQ(answer, R"({"Status":false,"errMsg":"打印任务提交失败"})");
  test::RunProgram({"cancel", "-a", queue.name()});
}

}  // namespace
}  // namespace kx
