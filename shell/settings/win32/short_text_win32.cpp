// On Windows short texts hold the ANSI code page, as the profile functions
// and the printer drivers of the counter PCs expect.
#include "../short_text.h"
#include "common/win32/wide_text.h"

#include <windows.h>

namespace kx {

std::string EncodeShortText(std::string_view utf8) {
  const std::wstring wide = Utf8ToWide(utf8);
  std::string ansi = WideToCodePage(wide, CP_ACP);
  if (ansi.size() <= 255) return ansi;
  // Cut at a character boundary of the code page.
  std::size_t end = 0;
  while (end < ansi.size()) {
    const char* next = CharNextExA(CP_ACP, ansi.c_str() + end, 0);
    const std::size_t step = static_cast<std::size_t>(next - (ansi.c_str() + end));
    if (step == 0 || end + step > 255) break;
    end += step;
  }
  ansi.resize(end);
  return ansi;
}

std::string DecodeShortText(std::string_view bytes) {
  return WideToUtf8(CodePageToWide(bytes, CP_ACP));
}

}  // namespace kx
