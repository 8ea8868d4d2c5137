// The ANSI code page through the system's conversion (code page 936 on the
// Chinese-language systems the counter printers serve). Characters the code
// page lacks become the system's default character.
#include "../printer_text.h"
#include "common/win32/wide_text.h"

#include <windows.h>

namespace kx {

bool AppendCodePageText(std::string_view utf8, std::string& out) {
  out += WideToCodePage(Utf8ToWide(utf8), CP_ACP);
  return true;
}

}  // namespace kx
