// The Windows print spooler: a receipt is one raw level-1 document with one
// page on the named printer.
#include <string>
#include <vector>

#include "../spooler.h"
#include "common/win32/wide_text.h"
#include "winspool_calls.h"

namespace kx {
namespace {

using winspool_sys::Calls;

class WinspoolConnection : public PrinterConnection {
 public:
  explicit WinspoolConnection(HANDLE printer) : printer_(printer) {}
  ~WinspoolConnection() override { Calls().ClosePrinter(printer_); }

  bool StartDocument(std::string_view document_name) override {
    std::wstring name = Utf8ToWide(document_name);
    wchar_t raw[] = L"RAW";
    DOC_INFO_1W info{};
    info.pDocName = name.data();
    info.pOutputFile = nullptr;
    info.pDatatype = raw;
    started_ = Calls().StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info)) != 0;
    return started_;
  }

  bool StartPage() override { return Calls().StartPagePrinter(printer_) != FALSE; }

  bool Write(std::string_view bytes) override {
    // A write of nothing carries nothing; some drivers refuse it.
    if (bytes.empty()) return true;
    DWORD written = 0;
    const DWORD count = static_cast<DWORD>(bytes.size());
    return Calls().WritePrinter(printer_, const_cast<char*>(bytes.data()), count, &written) != FALSE &&
           written == count;
  }

  bool EndPage() override { return Calls().EndPagePrinter(printer_) != FALSE; }

  bool EndDocument() override {
    if (!started_) return false;
    started_ = false;
    return Calls().EndDocPrinter(printer_) != FALSE;
  }

  void AbortDocument() override {
    if (!started_) return;
    started_ = false;
    Calls().AbortPrinter(printer_);
  }

 private:
  HANDLE printer_;
  bool started_ = false;
};

class WinspoolSpooler : public Spooler {
 public:
  std::unique_ptr<PrinterConnection> Open(const std::string& printer_name) override {
    // An empty name would open the print server rather than a printer.
    if (printer_name.empty()) return nullptr;
    std::wstring name = Utf8ToWide(printer_name);
    HANDLE printer = nullptr;
    if (!Calls().OpenPrinterW(name.data(), &printer, nullptr) || !printer) return nullptr;
    return std::make_unique<WinspoolConnection>(printer);
  }

  std::optional<std::vector<std::string>> ListPrinters() override {
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, returned = 0;
    // The size question fails by design when there is something to list;
    // any other failure means the spooler could not be asked.
    const BOOL sized = Calls().EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &returned);
    if (!sized && GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
    std::vector<std::string> names;
    if (needed == 0) return names;
    std::vector<BYTE> buffer(needed);
    if (!Calls().EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &returned)) return std::nullopt;
    const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) names.push_back(WideToUtf8(info[i].pPrinterName));
    return names;
  }
};

}  // namespace

Spooler& SystemSpooler() {
  static WinspoolSpooler spooler;
  return spooler;
}

}  // namespace kx
