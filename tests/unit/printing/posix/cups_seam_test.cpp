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

// What the transport asked the library for.
struct Asked {
  std::string dest, instance, job_queue;
};
Asked g_asked;

TEST_F(LibraryFailure, AnInstanceAsListedPrintsToItsQueue) {
  g_asked = Asked{};
  auto& c = printing_sys::Calls();
  c.httpConnect2 = [](const char*, int, http_addrlist_t*, int, http_encryption_t, int, int, int*) -> http_t* {
    static char fake;
    return reinterpret_cast<http_t*>(&fake);
  };
  c.httpSetTimeout = [](http_t*, double, http_timeout_cb_t, void*) {};
  c.httpClose = [](http_t*) {};
  c.cupsGetNamedDest = [](http_t*, const char* name, const char* instance) -> cups_dest_t* {
    static cups_dest_t dest{};
    g_asked.dest = name;
    g_asked.instance = instance ? instance : "(none)";
    return &dest;
  };
  c.cupsFreeDests = [](int, cups_dest_t*) {};
  c.cupsCreateJob = [](http_t*, const char* name, const char*, int, cups_option_t*) -> int {
    g_asked.job_queue = name;
    return 0;  // refused: nothing more is needed here
  };
  CupsSpooler spooler;
  TKxPosPrint driver(spooler);
  EXPECT_EQ(PosPrint(R"({"prtLines":[]})", test::Printer("POS/raw", "", ""), driver),
            R"({"Status":false,"errMsg":"打印任务提交失败"})");
  EXPECT_EQ(g_asked.dest, "POS");
  EXPECT_EQ(g_asked.instance, "raw");
  EXPECT_EQ(g_asked.job_queue, "POS");

  EXPECT_EQ(PosPrint(R"({"prtLines":[]})", test::Printer("POS", "", ""), driver),
            R"({"Status":false,"errMsg":"打印任务提交失败"})");
  EXPECT_EQ(g_asked.instance, "(none)");
  EXPECT_EQ(PosPrint(R"({"prtLines":[]})", test::Printer("/raw", "", ""), driver),
            R"({"Status":false,"errMsg":"不能启动打印机"})");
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
