// Well-formed UTF-8 as the Unicode Standard defines it (Table 3-7). Job
// texts are mostly ASCII or CJK, so ASCII is skipped eight bytes at a time.
#include "utf8_text.h"

#include <cstdint>
#include <cstring>

namespace kx {
namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Bytes of the sequence that starts with `lead` (0 when none may), and the
// range its second byte must fall in.
struct Lead {
  int length;
  unsigned char low, high;
};

Lead LeadOf(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
  if (c == 0xE0) return {3, 0xA0, 0xBF};  // no overlong forms
  if (c == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
  if (c == 0xF0) return {4, 0x90, 0xBF};
  if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
  if (c == 0xF4) return {4, 0x80, 0x8F};  // nothing beyond U+10FFFF
  return {0, 0, 0};
}

}  // namespace

bool IsUtf8WithoutNul(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p < end) {
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      // All ASCII and no zero byte: skip the eight.
      if ((word & kHighBits) == 0 && ((word - 0x0101010101010101ull) & ~word & kHighBits) == 0) {
        p += 8;
        continue;
      }
    }
    const unsigned char c = *p;
    if (c < 0x80) {
      if (c == 0) return false;
      ++p;
      continue;
    }
    const Lead lead = LeadOf(c);
    if (lead.length == 0 || end - p < lead.length) return false;
    if (p[1] < lead.low || p[1] > lead.high) return false;
    for (int i = 2; i < lead.length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += lead.length;
  }
  return true;
}

}  // namespace kx
