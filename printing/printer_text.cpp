#include "printer_text.h"

#include <algorithm>

namespace kx {

bool AppendPrinterText(std::string_view utf8, std::string& out) {
  // Commands and most receipt lines are ASCII, which GBK keeps unchanged.
  const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    out.append(utf8);
    return true;
  }
  return AppendCodePageText(utf8, out);
}

}  // namespace kx
