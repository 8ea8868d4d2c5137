/*
 * Converts between UTF-8, UTF-16 and Windows code pages with the system's MultiByteToWideChar and
 * WideCharToMultiByte. Every function calls the system twice: first without a buffer to learn the
 * length, then to fill a string of exactly that length. Empty input answers an empty string at
 * once. WideToUtf8 is WideToCodePage with CP_UTF8.
 */
#include "wide_text.h"

#include <windows.h>

namespace kx {

std::wstring Utf8ToWide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string WideToUtf8(std::wstring_view wide) {
  return WideToCodePage(wide, CP_UTF8);
}

std::string WideToCodePage(std::wstring_view wide, unsigned code_page) {
  if (wide.empty()) return {};
  // Passing null default-character arguments leaves replacement of missing characters to the
  // system's default character.
  const int n = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring CodePageToWide(std::string_view bytes, unsigned code_page) {
  if (bytes.empty()) return {};
  const int n = MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

}  // namespace kx
