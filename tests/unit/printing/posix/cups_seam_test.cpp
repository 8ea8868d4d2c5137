// Failures of the libraries under the POSIX transport, made through their
// call table: each is reported, none is taken for success.
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "printing/kx_pos_print.h"
#include "printing/memory_spooler.h"
#include "printing/posix/cups_spooler.h"
#include "printing/posix/printing_calls.h"
#include "printing/print_jobs.h"
#include "../printing_test_support.h"

namespace kx {
namespace {

class LibraryFailure : public ::testing::Test {
 protected:
  void TearDown() override { printing_sys::Calls() = printing_sys::RealCalls(); }
};

TEST_F(LibraryFailure, BrokenCodeConversionFailsTheJob) {
  printing_sys::Calls().iconv = [](iconv_t, char**, size_t*, char**, size_t*) -> size_t {
    errno = EBADF;
    return static_cast<size_t>(-1);
  };
  // Each thread remembers the conversions it made: a new one has none yet,
  // whatever earlier tests in this process printed.
  std::thread([] {
    MemorySpooler spooler;
    TKxPosPrint driver(spooler);
    const TShellSettings printer = test::Printer("POS", "北洋", "58");
    EXPECT_EQ(PosPrint(R"({"prtLines":[{"Data":"中"}]})", printer, driver),
              R"({"Status":false,"errMsg":"打印任务提交失败"})");
    EXPECT_EQ(spooler.Documents().at(0).state, MemoryDocument::State::Withdrawn);
    // Plain ASCII needs no conversion.
    EXPECT_EQ(PosPrint(R"({"prtLines":[{"Data":"ok"}]})", printer, driver), R"({"Status":true})");
  }).join();
}

TEST_F(LibraryFailure, UnreachableSchedulerCannotOpenThePrinter) {
  printing_sys::Calls().httpConnect2 = [](const char*, int, http_addrlist_t*, int, http_encryption_t, int, int,
                                          int*) -> http_t* { return nullptr; };
  CupsSpooler spooler;
  TKxPosPrint driver(spooler);
  EXPECT_EQ(PosPrint(R"({"prtLines":[]})", test::Printer("POS", "", ""), driver),
            R"({"Status":false,"errMsg":"不能启动打印机"})");
  EXPECT_EQ(spooler.ListPrinters(), std::nullopt);
}

TEST_F(LibraryFailure, EmptyPrinterNameNeverAsksTheScheduler) {
  // An empty name would otherwise select the default destination.
  printing_sys::Calls().httpConnect2 = [](const char*, int, http_addrlist_t*, int, http_encryption_t, int, int,
                                          int*) -> http_t* {
    ADD_FAILURE() << "the scheduler was asked";
    return nullptr;
  };
  CupsSpooler spooler;
  EXPECT_EQ(spooler.Open(""), nullptr);
}

}  // namespace
}  // namespace kx
