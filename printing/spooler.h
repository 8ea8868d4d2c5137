#pragma once
// The transport under the receipt printer driver: a printer queue that takes
// one raw document at a time. The driver builds the bytes; a spooler only
// carries them (CUPS on Linux, the Windows print spooler on Windows, memory
// in tests and benchmarks).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// One open printer. Destroying it closes the printer.
class PrinterConnection {
 public:
  virtual ~PrinterConnection() = default;
  // Starts a raw document with the given name. False when the queue refuses it.
  virtual bool StartDocument(std::string_view document_name) = 0;
  virtual bool StartPage() = 0;
  // One write of raw bytes; false when the spooler did not take all of them.
  virtual bool Write(std::string_view bytes) = 0;
  virtual bool EndPage() = 0;
  // Hands the finished document to the queue; false when the queue did not
  // confirm it.
  virtual bool EndDocument() = 0;
  // Withdraws a document that failed part way, so that a receipt the caller
  // was told had failed never comes out half printed.
  virtual void AbortDocument() = 0;
};

class Spooler {
 public:
  virtual ~Spooler() = default;
  // Opens the named printer; nullptr when there is no such printer or the
  // spooler cannot be reached.
  virtual std::unique_ptr<PrinterConnection> Open(const std::string& printer_name) = 0;
  // Names of the printers the spooler offers; nullopt when it cannot be asked.
  virtual std::optional<std::vector<std::string>> ListPrinters() = 0;
};

// The platform's spooler (CUPS or the Windows print spooler), one per process.
Spooler& SystemSpooler();

}  // namespace kx
