// The Windows spooler transport: the calls a receipt makes, watched through
// the call table, and how refusals are answered. Runs under wine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/print_jobs.h"
#include "printing/spooler.h"
#include "printing/win32/winspool_calls.h"
#include "../printing_test_support.h"

namespace kx {
namespace {

using test::ToHex;

// The handle the fake OpenPrinterW hands out; the fake StartDocPrinterW and ClosePrinter compare
// against it, so a print that passes along any other handle shows up as a refused document or as
// "close unknown".
HANDLE const kHandle = reinterpret_cast<HANDLE>(0x4B58);

// What the fakes saw and how they should answer, reset by WatchTheSpooler before each print;
// refuse_write is compared with the running count in writes, so 2 makes the second WritePrinter
// call fail.
struct Watch {
  std::vector<std::string> calls;
  std::string bytes;
  int refuse_write = 0;    // the write numbered so (from 1) fails
  bool short_write = false;
  bool refuse_doc = false;
  int writes = 0;
};
// The fakes are lambdas that capture nothing, so they reach their record and switches only through
// this global.
Watch g_watch;

// Turns a wide string into ASCII for the call log, with '?' for each character from 0x80 up, so
// L"POS" gives "POS" and a null pointer gives "(null)"; after the loop w is null only if it
// started null.
std::string Narrow(const wchar_t* w) {
  std::string out;
  for (; w && *w; ++w) out += static_cast<char>(*w < 0x80 ? *w : '?');
  return w ? out : "(null)";
}

// Replaces the spooler entries of the call table with fakes that log every call in order; entries
// not assigned here, such as WideCharToMultiByte or EnumPrintersW, keep whatever a test put there.
void WatchTheSpooler() {
  g_watch = Watch{};
  auto& c = winspool_sys::Calls();
  c.OpenPrinterW = [](LPWSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSW defaults) -> BOOL {
    g_watch.calls.push_back("open " + Narrow(name) + (defaults ? " with defaults" : ""));
    // Only a printer named "POS" opens, which lets PrinterThatCannotBeOpened see a refused open
    // for any other name.
    if (std::wstring(name) != L"POS") return FALSE;
    *printer = kHandle;
    return TRUE;
  };
  c.StartDocPrinterW = [](HANDLE h, DWORD level, LPBYTE info) -> DWORD {
    const auto* doc = reinterpret_cast<const DOC_INFO_1W*>(info);
    g_watch.calls.push_back("doc " + std::to_string(level) + " " + Narrow(doc->pDocName) + " " +
                            (doc->pOutputFile ? "file" : "no file") + " " + Narrow(doc->pDatatype));
    // A nonzero job id means the document started and 0 means it was refused, as StartDocPrinterW
    // reports.
    return h == kHandle && !g_watch.refuse_doc ? 7 : 0;
  };
  c.StartPagePrinter = [](HANDLE) -> BOOL {
    g_watch.calls.push_back("page");
    return TRUE;
  };
  c.WritePrinter = [](HANDLE, LPVOID data, DWORD count, LPDWORD written) -> BOOL {
    g_watch.calls.push_back("write");
    // The counter goes up before the comparison, so writes are numbered from 1, and a refused
    // write appends no bytes.
    if (++g_watch.writes == g_watch.refuse_write) return FALSE;
    g_watch.bytes.append(static_cast<const char*>(data), count);
    *written = g_watch.short_write ? count - 1 : count;
    return TRUE;
  };
  c.EndPagePrinter = [](HANDLE) -> BOOL {
    g_watch.calls.push_back("end page");
    return TRUE;
  };
  c.EndDocPrinter = [](HANDLE) -> BOOL {
    g_watch.calls.push_back("end doc");
    return TRUE;
  };
  c.AbortPrinter = [](HANDLE) -> BOOL {
    g_watch.calls.push_back("abort");
    return TRUE;
  };
  c.ClosePrinter = [](HANDLE h) -> BOOL {
    g_watch.calls.push_back(h == kHandle ? "close" : "close unknown");
    return TRUE;
  };
}

// SetUp installs the fakes; TearDown puts the real table back, so a fake cannot leak into a later
// test such as WindowsSpoolerReal.
class WindowsSpooler : public ::testing::Test {
 protected:
  void SetUp() override { WatchTheSpooler(); }
  void TearDown() override { winspool_sys::Calls() = winspool_sys::RealCalls(); }
  std::string Print(std::string_view job, std::string_view name = "POS") {
    return PosPrint(job, test::Printer(name, "通用打印机", "58"));
  }
};

constexpr const char* kExampleJob = R"({"prtLines":[{"Data":"abc"},{"Data":"TOTAL","OptionX2":"倍高宽"}]})";

// One job is one RAW document at level 1 with no output file and a single page, its bytes passed
// in nine writes between "page" and "end page", and the handle closed last.
TEST_F(WindowsSpooler, OneRawDocumentWithOnePage) {
  EXPECT_EQ(Print(kExampleJob), R"({"Status":true})");
  EXPECT_EQ(ToHex(g_watch.bytes), "1C 26 61 62 63 0A 1B 21 30 54 4F 54 41 4C 0A 1B 21 00 0A 0A 0A 1D 56 31");
  std::vector<std::string> expected{"open POS", "doc 1 pos print no file RAW", "page"};
  expected.insert(expected.end(), 9, "write");
  expected.insert(expected.end(), {"end page", "end doc", "close"});
  EXPECT_EQ(g_watch.calls, expected);
}

// A refused write, a short write and a refused document all give the same message; only a document
// that has started is withdrawn with abort before close, while a refused one goes straight from
// "doc" to "close".
TEST_F(WindowsSpooler, RefusalsAreFailuresAndWithdrawTheDocument) {
  g_watch.refuse_write = 2;
  EXPECT_EQ(Print(kExampleJob), R"({"Status":false,"errMsg":"打印任务提交失败"})");
  EXPECT_EQ(g_watch.calls.back(), "close");
  EXPECT_EQ(g_watch.calls[g_watch.calls.size() - 2], "abort");

  WatchTheSpooler();
  g_watch.short_write = true;
  EXPECT_EQ(Print(kExampleJob), R"({"Status":false,"errMsg":"打印任务提交失败"})");
  EXPECT_EQ(g_watch.calls[g_watch.calls.size() - 2], "abort");

  WatchTheSpooler();
  g_watch.refuse_doc = true;
  EXPECT_EQ(Print(kExampleJob), R"({"Status":false,"errMsg":"打印任务提交失败"})");
  const std::vector<std::string> expected{"open POS", "doc 1 pos print no file RAW", "close"};
  EXPECT_EQ(g_watch.calls, expected);
}

// WatchTheSpooler does not touch WideCharToMultiByte, so the refusing fake stays in place for the
// second print as well, and that print succeeding shows that ASCII text never reaches the
// conversion.
TEST_F(WindowsSpooler, RefusedCodeConversionFailsTheJob) {
  winspool_sys::Calls().WideCharToMultiByte = [](UINT, DWORD, LPCWCH, int, LPSTR, int, LPCCH, LPBOOL) -> int {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  };
  EXPECT_EQ(Print(R"({"prtLines":[{"Data":"中"}]})"), R"({"Status":false,"errMsg":"打印任务提交失败"})");
  EXPECT_EQ(g_watch.calls[g_watch.calls.size() - 2], "abort");
  EXPECT_EQ(g_watch.calls.back(), "close");
  // Plain ASCII needs no conversion.
  WatchTheSpooler();
  EXPECT_EQ(Print(R"({"prtLines":[{"Data":"ok"}]})"), R"({"Status":true})");
}

// Both names fail the same way, but the log holds a single open, so an empty name is turned down
// before OpenPrinterW is called.
TEST_F(WindowsSpooler, PrinterThatCannotBeOpened) {
  EXPECT_EQ(Print(kExampleJob, "OTHER"), R"({"Status":false,"errMsg":"不能启动打印机"})");
  EXPECT_EQ(Print(kExampleJob, ""), R"({"Status":false,"errMsg":"不能启动打印机"})");
  const std::vector<std::string> expected{"open OTHER"};  // an empty name is never opened
  EXPECT_EQ(g_watch.calls, expected);
}

// Three answers from EnumPrintersW: a sizing call then a filled buffer, success with nothing, and
// a failure that is not about buffer size; only the last makes ListPrinters return nullopt rather
// than a list.
TEST_F(WindowsSpooler, ListsPrintersOrSaysItCannotAsk) {
  auto& c = winspool_sys::Calls();
  c.EnumPrintersW = [](DWORD, LPWSTR, DWORD, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned) -> BOOL {
    // The first call is expected to pass a buffer too small, learn the size from needed, and call
    // again.
    const DWORD bytes = sizeof(PRINTER_INFO_4W);
    *needed = bytes;
    if (size < bytes) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    // The name is static so the pointer stored in the buffer still points at it after the lambda
    // returns.
    static wchar_t name[] = L"POS-58";
    auto* info = reinterpret_cast<PRINTER_INFO_4W*>(buffer);
    *info = PRINTER_INFO_4W{name, nullptr, 0};
    *returned = 1;
    return TRUE;
  };
  EXPECT_EQ(SystemSpooler().ListPrinters(), (std::vector<std::string>{"POS-58"}));

  c.EnumPrintersW = [](DWORD, LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD needed, LPDWORD returned) -> BOOL {
    *needed = 0;
    *returned = 0;
    return TRUE;
  };
  EXPECT_EQ(SystemSpooler().ListPrinters(), std::vector<std::string>{});

  c.EnumPrintersW = [](DWORD, LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD needed, LPDWORD) -> BOOL {
    *needed = 0;
    SetLastError(RPC_S_SERVER_UNAVAILABLE);
    return FALSE;
  };
  EXPECT_EQ(SystemSpooler().ListPrinters(), std::nullopt);
}

// Uses no fixture, so the real call table is in force and a real spooler is asked for a printer it
// does not have.
TEST(WindowsSpoolerReal, PrinterThatDoesNotExist) {
  EXPECT_EQ(PosPrint(kExampleJob, test::Printer("KX no such printer", "北洋", "58")),
            R"({"Status":false,"errMsg":"不能启动打印机"})");
}

}  // namespace
}  // namespace kx
