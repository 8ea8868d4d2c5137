#pragma once
// Short text: a length byte followed by up to 255 bytes in the system's
// 8-bit code page (UTF-8 on POSIX, the ANSI code page on Windows). Inside the
// program every text is UTF-8; conversion happens only here.
#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

struct ShortText {
  std::uint8_t length = 0;
  char bytes[255] = {};

  // Stores at most the first 255 characters, converted to the 8-bit code
  // page and cut to 255 bytes at a character boundary.
  void Assign(std::string_view utf8);
  // The stored bytes, converted back to UTF-8.
  std::string Text() const;
  std::string_view Raw() const { return {bytes, length}; }
};
static_assert(sizeof(ShortText) == 256, "a short text fills one 256-byte slot");

// Platform conversions between UTF-8 and the 8-bit code page.
std::string EncodeShortText(std::string_view utf8);   // already cut to <= 255 bytes
std::string DecodeShortText(std::string_view bytes);

// Cuts UTF-8 text to at most max_bytes without splitting a character.
std::string_view CutUtf8(std::string_view utf8, std::size_t max_bytes);
// At most the first max_chars characters of UTF-8 text.
std::string_view FirstUtf8Chars(std::string_view utf8, std::size_t max_chars);

}  // namespace kx
