/*
 * Cuts UTF-8 text by bytes or by characters, and fills a ShortText slot with a length byte and
 * zero padding.
 */
#include "short_text.h"

#include <algorithm>
#include <cstring>

namespace kx {
namespace {
bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

// For example, "aé" (3 bytes) cut to 2 lands on é's continuation byte, steps back to 1 and returns
// "a".
std::string_view CutUtf8(std::string_view utf8, std::size_t max_bytes) {
  if (utf8.size() <= max_bytes) return utf8;
  std::size_t end = max_bytes;
  // Step back over continuation bytes to the start of the split character.
  while (end > 0 && IsContinuationByte(static_cast<unsigned char>(utf8[end]))) --end;
  return utf8.substr(0, end);
}

std::string_view FirstUtf8Chars(std::string_view utf8, std::size_t max_chars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (IsContinuationByte(static_cast<unsigned char>(utf8[i]))) continue;
    // Stops at the lead byte of character max_chars + 1, so only whole characters are kept.
    if (chars == max_chars) return utf8.substr(0, i);
    ++chars;
  }
  return utf8;
}

void ShortText::Assign(std::string_view utf8) {
  // Cuts to sizeof bytes characters first. The encoder may cut further by bytes, and n bounds the
  // copy in either case.
  const std::string encoded = EncodeShortText(FirstUtf8Chars(utf8, sizeof bytes));
  const std::size_t n = std::min(encoded.size(), sizeof bytes);
  length = static_cast<std::uint8_t>(n);
  std::memcpy(bytes, encoded.data(), n);
  // Zeroes the rest of the slot so no tail of an earlier, longer text remains.
  std::memset(bytes + n, 0, sizeof bytes - n);
}

std::string ShortText::Text() const { return DecodeShortText(Raw()); }

}  // namespace kx
