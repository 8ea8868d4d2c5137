// Code page conversion of the card texts, with bytes written by hand.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cards/text/card_text.h"

namespace kx {
namespace {

// name becomes the test's suffix through the generator below, so it must be a valid identifier.
struct Row {
  const char* name;
  std::string bytes;
  unsigned code_page;
  std::string utf8;
};

#ifdef _WIN32
// Windows gives double-byte code pages' own default character.
const char* const kDoubleByteReplacement = "?";
#else
// The same bytes the UTF-16 rows expect for a lone surrogate or an odd trailing byte.
const char* const kDoubleByteReplacement = "\xEF\xBF\xBD";
#endif

class CodePageText : public ::testing::TestWithParam<Row> {};

TEST_P(CodePageText, BecomesUtf8) {
  EXPECT_EQ(CodePageToUtf8(GetParam().bytes, GetParam().code_page), GetParam().utf8);
}

// The rows cover a single-byte character after double-byte pairs, UTF-16 read little-endian with
// an odd last byte replaced, a double-byte lead cut off at the end, and empty input, which stays
// empty rather than failing.
INSTANTIATE_TEST_SUITE_P(
    Table, CodePageText,
    ::testing::Values(
        Row{"Gbk", "\xD6\xD0\xCE\xC4" "A", 936, "\xE4\xB8\xAD\xE6\x96\x87" "A"},
        Row{"Big5", "\xA4\xA4\xA4\xE5", 950, "\xE4\xB8\xAD\xE6\x96\x87"},
        Row{"Utf8", "\xE4\xB8\xAD", 65001, "\xE4\xB8\xAD"},
        Row{"WesternEuropean", "\x80\xE9", 1252, "\xE2\x82\xAC\xC3\xA9"},
        Row{"Utf16Le", std::string("\x2D\x4E\x41\x00", 4), 1200, "\xE4\xB8\xAD" "A"},
        Row{"Utf16LeLoneSurrogate", std::string("\x00\xD8\x41\x00", 4), 1200, "\xEF\xBF\xBD" "A"},
        Row{"Utf16LeOddByte", std::string("\x41\x00\x42", 3), 1200, "A\xEF\xBF\xBD"},
        Row{"GbkCutInsideACharacter", "A\xD6", 936, std::string("A") + kDoubleByteReplacement},
        Row{"Empty", "", 936, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Code pages the conversion does not know answer nullopt instead of text.
TEST(CodePageTextErrors, UnknownCodePageIsRefused) {
  EXPECT_EQ(CodePageToUtf8("12", 12345), std::nullopt);
  EXPECT_EQ(CodePageToUtf8("12", 99999), std::nullopt);
}

TEST(CodePageTextErrors, StandInDirectionRefusesCharactersTheCodePageLacks) {
  // Converting back, 936 gives two bytes for the character while 1252 cannot hold it and answers
  // nullopt; 1200 gives two little-endian bytes per character, four here.
  EXPECT_EQ(Utf8ToCodePage("\xE4\xB8\xAD", 936), std::string("\xD6\xD0"));
  EXPECT_EQ(Utf8ToCodePage("\xE4\xB8\xAD", 1252), std::nullopt);
  EXPECT_EQ(Utf8ToCodePage("\xE4\xB8\xAD" "A", 1200), std::string("\x2D\x4E\x41\x00", 4));
}

}  // namespace
}  // namespace kx
