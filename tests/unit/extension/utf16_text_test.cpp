// Script strings to texts and back.
#include <gtest/gtest.h>

#include "extension/operations/utf16_text.h"

namespace kx {
namespace {

TEST(Utf16Text, RoundTripsEveryPlane) {
  const std::u16string text = u"abc \u00e9\u4e2d\u6587 \U0001F600";
  const std::string utf8 = "abc \xC3\xA9\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80";
  EXPECT_EQ(Utf16ToUtf8(text), utf8);
  EXPECT_EQ(Utf8ToUtf16(utf8), text);
  // Lengths are given explicitly so the embedded NUL stays inside the string, and both directions
  // must carry it as an ordinary character rather than stop there.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(Utf8ToUtf16(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

TEST(Utf16Text, WhatCannotBeCarriedBecomesTheReplacementCharacter) {
  const std::string fffd = "\xEF\xBF\xBD";
  // A high surrogate with nothing after it cannot form a pair, so it becomes U+FFFD, three bytes
  // in UTF-8.
  EXPECT_EQ(Utf16ToUtf8(u"\xD800"), fffd);
  EXPECT_EQ(Utf16ToUtf8(u"a\xDC00" u"b"), "a" + fffd + "b");
  // Only the unpaired first surrogate is replaced; the next two still pair and come out as one
  // four-byte sequence.
  EXPECT_EQ(Utf16ToUtf8(u"\xD800\xD800\xDC00"), fffd + "\xF0\x90\x80\x80");
  EXPECT_EQ(Utf8ToUtf16("\xFF"), u"\xFFFD");
  EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\xFFFD");              // cut short
  EXPECT_EQ(Utf8ToUtf16("\xC3" "a"), u"\xFFFD" u"a");     // next character kept
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\xFFFD\xFFFD");    // overlong
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\xFFFD");      // encoded surrogate
}

}  // namespace
}  // namespace kx
