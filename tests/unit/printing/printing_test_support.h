#pragma once
// Helpers of the printing tests: expected bytes written as hexadecimal, and
// printer settings as the shared block would hand them over.
#include <string>
#include <string_view>

#include "shell/settings/shell_settings.h"

namespace kx::test {

// "1C 26 61" -> the three bytes.
inline std::string Hex(std::string_view text) {
  std::string out;
  int high = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else continue;
    if (high < 0) {
      high = v;
    } else {
      out += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  return out;
}

// Bytes as "1C 26 61" for readable failure messages.
inline std::string ToHex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

inline TShellSettings Printer(std::string_view name, std::string_view type, std::string_view pager) {
  TShellSettings s;
  s.PrtName.Assign(name);
  s.PrtTypeName.Assign(type);
  s.PrtPager.Assign(pager);
  return s;
}

}  // namespace kx::test
