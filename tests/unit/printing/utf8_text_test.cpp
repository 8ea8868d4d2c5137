// Job texts must be well-formed UTF-8: the boundaries of the Unicode
// Standard's table of well-formed byte sequences.
#include <gtest/gtest.h>

#include <string>

#include "printing/utf8_text.h"
#include "printing_test_support.h"

namespace kx {
namespace {

TEST(Utf8Text, WellFormedSequences) {
  const char* valid[] = {
      "", "plain ascii text longer than eight bytes", "\x7F",
      "\xC2\x80", "\xDF\xBF",                      // two bytes
      "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBF\xBF",  // three
      "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF",      // four: U+10000, U+10FFFF
      "中文 and ascii 混合 text", "倍高宽倍高宽倍高宽",
  };
  for (const char* text : valid) EXPECT_TRUE(IsUtf8WithoutNul(text)) << test::ToHex(text);
}

TEST(Utf8Text, IllFormedSequences) {
  const std::string invalid[] = {
      "\x80", "\xBF", "abc\x80",               // stray continuation
      "\xC0\x80", "\xC1\xBF",                  // overlong two bytes
      "\xE0\x80\x80", "\xE0\x9F\xBF",          // overlong three
      "\xED\xA0\x80", "\xED\xBF\xBF",          // surrogates
      "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF",  // overlong four
      "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xFE",  // beyond U+10FFFF
      "\xE4\xB8", "\xC2", "\xF0\x90\x80",      // cut short at the end
      "\xE4\x41\xAD", "\xC2\x41",              // continuation missing
      std::string("abcdefgh\0ijklmnop", 17),   // NUL inside an ASCII run
      std::string("\0", 1), std::string("中\0", 4),
      "abcdefghijklmno\x80pqrstuvw",           // a stray byte after a fast run
  };
  for (const auto& text : invalid) EXPECT_FALSE(IsUtf8WithoutNul(text)) << test::ToHex(text);
}

}  // namespace
}  // namespace kx
