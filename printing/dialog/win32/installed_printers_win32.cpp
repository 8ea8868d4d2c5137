// Local and connected printers, as the spooler enumerates them.
#include <windows.h>
#include <winspool.h>

#include <vector>

#include "../installed_printers.h"
#include "common/win32/wide_text.h"

namespace kx {

std::vector<std::string> InstalledPrinters() {
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0, count = 0;
  // This first call only sizes the result: with no buffer it fails and sets needed to the bytes
  // required. The second call fills the buffer.
  EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  std::vector<std::string> names;
  // A needed of zero means there are no printers or the sizing call failed. Either case, or a
  // failing second call, gives an empty list.
  if (needed == 0 || !EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) return names;
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  // The buffer starts with count level-4 structures, whose name strings point into the rest of the
  // buffer.
  for (DWORD i = 0; i < count; ++i) names.push_back(WideToUtf8(info[i].pPrinterName));
  return names;
}

}  // namespace kx
