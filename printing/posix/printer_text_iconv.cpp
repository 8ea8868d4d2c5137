// Code page 936 through iconv. One conversion descriptor per thread: the
// driver runs on one thread, and opening a descriptor costs more than
// converting a receipt line.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "../printer_text.h"
#include "printing_calls.h"

namespace kx {
namespace {

constexpr char kSubstitute = '?';

class Converter {
 public:
  ~Converter() {
    if (valid()) printing_sys::Calls().iconv_close(cd_);
  }
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() {
    if (!valid()) cd_ = printing_sys::Calls().iconv_open("CP936", "UTF-8");
    return cd_;
  }
  void Reset() {
    if (valid()) printing_sys::Calls().iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  }

 private:
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

// Length of the well-formed UTF-8 character at the start of `s`, 0 if none.
std::size_t Utf8CharLength(const unsigned char* s, std::size_t left) {
  const unsigned char c = s[0];
  std::size_t n;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3;
  else if (c >= 0xF0 && c <= 0xF4) n = 4;
  else return 0;
  if (n > left) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
  }
  if (c == 0xE0 && s[1] < 0xA0) return 0;  // overlong
  if (c == 0xED && s[1] > 0x9F) return 0;  // surrogate
  if (c == 0xF0 && s[1] < 0x90) return 0;  // overlong
  if (c == 0xF4 && s[1] > 0x8F) return 0;  // beyond U+10FFFF
  return n;
}

// What iconv makes of one character, remembered: receipts repeat the same
// few hundred characters, and one table look-up costs far less than an
// iconv call. Only the characters of the Basic Multilingual Plane are kept.
class CharCache {
 public:
  // The code page bytes of a character (1 or 2), 0 when not yet known.
  std::uint32_t Find(std::uint32_t code_point) const { return entries_[code_point]; }
  void Keep(std::uint32_t code_point, std::string_view bytes) {
    entries_[code_point] = static_cast<std::uint32_t>(bytes.size()) << 16 |
                           static_cast<unsigned char>(bytes[0]) << 8 |
                           (bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0);
  }
  // Writes the bytes of a found entry at dst; where they end.
  static char* Write(std::uint32_t entry, char* dst) {
    *dst++ = static_cast<char>(entry >> 8 & 0xFF);
    if ((entry >> 16) > 1) *dst++ = static_cast<char>(entry & 0xFF);
    return dst;
  }

 private:
  std::uint32_t entries_[0x10000] = {};
};

std::uint32_t CodePointOf(const unsigned char* s, std::size_t n) {
  if (n == 2) return (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
  return (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
}

// Converts text with iconv, substituting what GBK lacks.
bool ConvertWithIconv(Converter& converter, std::string_view utf8, std::string& out) {
  const iconv_t cd = converter.get();
  if (!converter.valid()) return false;

  const std::size_t start = out.size();
  // GBK takes at most two bytes for a character that UTF-8 writes in one or
  // more, and a substitute takes one: twice the input always suffices.
  out.resize(start + 2 * utf8.size() + 1);
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* dst = out.data() + start;
  std::size_t dst_left = out.size() - start;
  while (in_left > 0) {
    if (printing_sys::Calls().iconv(cd, &in, &in_left, &dst, &dst_left) != static_cast<size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) {
      out.resize(start);
      return false;
    }
    // A character GBK lacks is skipped whole; a stray byte alone.
    const std::size_t n = Utf8CharLength(reinterpret_cast<const unsigned char*>(in), in_left);
    const std::size_t skip = n ? n : 1;
    *dst++ = kSubstitute;
    --dst_left;
    in += skip;
    in_left -= skip;
    converter.Reset();
  }
  out.resize(out.size() - dst_left);
  return true;
}

}  // namespace

bool AppendCodePageText(std::string_view utf8, std::string& out) {
  thread_local Converter converter;
  thread_local std::unique_ptr<CharCache> cache;
  if (!cache) cache = std::make_unique<CharCache>();

  // GBK never takes more bytes for a character than UTF-8 does, nor does a
  // substitute: the text fits in as many bytes as it has, written in place.
  const std::size_t start = out.size();
  out.resize(start + utf8.size());
  char* dst = out.data() + start;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  std::size_t i = 0;
  std::string converted;
  while (i < size) {
    if (s[i] < 0x80) {
      // ASCII passes unchanged: the whole run at once.
      std::size_t end = i + 1;
      while (end < size && s[end] < 0x80) ++end;
      std::memcpy(dst, s + i, end - i);
      dst += end - i;
      i = end;
      continue;
    }
    const std::size_t n = Utf8CharLength(s + i, size - i);
    if (n == 2 || n == 3) {
      const std::uint32_t code_point = CodePointOf(s + i, n);
      std::uint32_t entry = cache->Find(code_point);
      if (entry == 0) {
        converted.clear();
        if (!ConvertWithIconv(converter, utf8.substr(i, n), converted) || converted.empty() ||
            converted.size() > n) {
          out.resize(start);
          return false;
        }
        cache->Keep(code_point, converted);
        entry = cache->Find(code_point);
      }
      dst = CharCache::Write(entry, dst);
      i += n;
      continue;
    }
    // Stray bytes and characters beyond the BMP: iconv decides, as before.
    const std::size_t len = n ? n : 1;
    converted.clear();
    if (!ConvertWithIconv(converter, utf8.substr(i, len), converted) || converted.size() > len) {
      out.resize(start);
      return false;
    }
    std::memcpy(dst, converted.data(), converted.size());
    dst += converted.size();
    i += len;
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  return true;
}

}  // namespace kx
