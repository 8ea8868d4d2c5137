#pragma once
// Text conversions of the card readers: the ID card's UTF-16LE record fields
// and the IC card text in the code page the library recorded for it. Bytes
// that are not valid in their encoding become U+FFFD (on Windows, in
// double-byte code pages, the code page's default character).
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// Windows code page numbers as the card libraries record them.
inline constexpr unsigned kCodePageAnsi = 0;  // the system's 8-bit code page
inline constexpr unsigned kCodePageUtf16Le = 1200;
inline constexpr unsigned kCodePageUtf8 = 65001;

// Converts bytes in a Windows code page to UTF-8. Empty when the code page is
// unknown to the platform.
std::optional<std::string> CodePageToUtf8(std::string_view bytes, unsigned code_page);

// The other way, for the stand-ins that act out the libraries. Empty when the
// code page is unknown or lacks a character of the text.
std::optional<std::string> Utf8ToCodePage(std::string_view utf8, unsigned code_page);

}  // namespace kx
