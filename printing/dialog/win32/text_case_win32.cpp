// The system's own comparison of names without regard to case (ordinal:
// code point by code point after the system's upper-casing, as printer
// names are compared).
#include <windows.h>

#include "../text_case.h"
#include "common/win32/wide_text.h"

namespace kx {

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  const std::wstring wa = Utf8ToWide(a), wb = Utf8ToWide(b);
  return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()),
                              TRUE) == CSTR_EQUAL;
}

}  // namespace kx
