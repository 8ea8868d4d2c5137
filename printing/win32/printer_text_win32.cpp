// The ANSI code page through the system's conversion (code page 936 on the
// Chinese-language systems the counter printers serve). Characters the code
// page lacks become the system's default character; a conversion the system
// refuses fails the receipt instead of sending nothing for the text.
#include "../printer_text.h"
#include "common/win32/wide_text.h"
#include "winspool_calls.h"

#include <windows.h>

namespace kx {

bool AppendCodePageText(std::string_view utf8, std::string& out) {
  const std::wstring wide = Utf8ToWide(utf8);
  if (wide.empty()) return utf8.empty();
  const auto convert = winspool_sys::Calls().WideCharToMultiByte;
  const int count = static_cast<int>(wide.size());
  const int n = convert(CP_ACP, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(n));
  if (convert(CP_ACP, 0, wide.data(), count, out.data() + start, n, nullptr, nullptr) != n) {
    out.resize(start);
    return false;
  }
  return true;
}

}  // namespace kx
