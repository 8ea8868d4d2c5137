/*
 * Tests the 255-byte cap on ShortText: short text is kept whole, long ASCII is cut to exactly 255
 * bytes, and on non-Windows builds the cut never leaves part of a multi-byte UTF-8 character
 * behind.
 */
#include <gtest/gtest.h>

#include "shell/settings/short_text.h"

namespace kx {
namespace {

TEST(ShortText, KeepsShortTextsWhole) {
  ShortText t;
  t.Assign("POS58");
  EXPECT_EQ(t.length, 5);
  EXPECT_EQ(t.Text(), "POS58");
}

TEST(ShortText, CutsTo255Bytes) {
  ShortText t;
  t.Assign(std::string(300, 'a'));
  EXPECT_EQ(t.length, 255);
  EXPECT_EQ(t.Text(), std::string(255, 'a'));
}

#ifndef _WIN32
TEST(ShortText, NeverSplitsACharacter) {
  // 254 ASCII bytes and a three-byte character: only the ASCII fits.
  ShortText t;
  t.Assign(std::string(254, 'a') + "\xE6\x94\xB6");
  EXPECT_EQ(t.length, 254);
  // 85 three-byte characters fill exactly 255 bytes.
  std::string chinese;
  // Ninety three-byte sequences make 270 bytes, so only the first 85 whole characters (255 bytes)
  // should survive.
  for (int i = 0; i < 90; ++i) chinese += "\xE6\x94\xB6";
  t.Assign(chinese);
  EXPECT_EQ(t.length, 255);
  EXPECT_EQ(t.Text(), chinese.substr(0, 255));
}
#endif

TEST(ShortText, CutUtf8StepsBackToACharacterStart) {
  // The limit counts bytes: at 4 the three-byte sequence would be split after its first byte, so
  // the cut steps back to "ab"; at 5 it fits whole.
  EXPECT_EQ(CutUtf8("ab\xE6\x94\xB6", 4), "ab");
  EXPECT_EQ(CutUtf8("ab\xE6\x94\xB6", 5), "ab\xE6\x94\xB6");
  // Here the limit counts characters, so 2 keeps both three-byte sequences (6 bytes) and drops the
  // trailing x.
  EXPECT_EQ(FirstUtf8Chars("\xE6\x94\xB6\xE9\x93\xB6x", 2), "\xE6\x94\xB6\xE9\x93\xB6");
}

}  // namespace
}  // namespace kx
