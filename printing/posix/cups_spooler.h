#pragma once
// The CUPS transport: the printer name is a CUPS destination, and a receipt
// is one raw job on it. The server is the one the CUPS client library
// chooses (CUPS_SERVER, client.conf, else the local scheduler).
#include <chrono>

#include "../spooler.h"

namespace kx {

// How long a silent scheduler may keep the page waiting at any one step.
inline constexpr std::chrono::milliseconds kCupsDefaultTimeout{20000};

class CupsSpooler : public Spooler {
 public:
  explicit CupsSpooler(std::chrono::milliseconds timeout = kCupsDefaultTimeout) : timeout_(timeout) {}
  std::unique_ptr<PrinterConnection> Open(const std::string& printer_name) override;
  std::optional<std::vector<std::string>> ListPrinters() override;

 private:
  std::chrono::milliseconds timeout_;
};

}  // namespace kx
