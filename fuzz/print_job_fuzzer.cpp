// Job texts come from web pages: any text must be answered, never crash or
// hang, and never leave a printer open or a refused job reported printed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "printing/kx_pos_print.h"
#include "printing/memory_spooler.h"
#include "printing/print_jobs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kx::TShellSettings printer = [] {
    kx::TShellSettings s;
    s.PrtName.Assign("POS");
    s.PrtTypeName.Assign("北洋");
    s.PrtPager.Assign("58");
    return s;
  }();
  kx::MemorySpooler spooler;
  kx::TKxPosPrint driver(spooler);
  const std::string answer = kx::PosPrint(std::string_view(reinterpret_cast<const char*>(data), size), printer, driver);

  if (spooler.opened() != spooler.closed()) __builtin_trap();
  if (answer == kx::kAnswerPrinted) {
    const auto& docs = spooler.Documents();
    if (docs.size() != 1 || docs[0].state != kx::MemoryDocument::State::Handed) __builtin_trap();
    // Every receipt starts in Chinese character mode and ends with the cut.
    const std::string& bytes = docs[0].bytes;
    if (bytes.compare(0, 2, "\x1C\x26") != 0 || bytes.size() < 8 ||
        bytes.compare(bytes.size() - 6, 6, "\n\n\n\x1D\x56\x31") != 0) {
      __builtin_trap();
    }
  } else if (answer == kx::kAnswerMalformedJob) {
    if (spooler.opened() != 0) __builtin_trap();
  } else {
    __builtin_trap();  // the memory spooler neither refuses nor lacks "POS"
  }
  return 0;
}
