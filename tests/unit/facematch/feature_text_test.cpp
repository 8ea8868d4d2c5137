/*
 * Tests the feature-text reader and comparer. SplitItems cuts a text into items at commas, blanks
 * and quotes. ReadNumber reads one item using a given decimal separator. CompareFeatureTexts needs
 * 128 items in each text, takes the Euclidean distance, writes it with three decimals through
 * FormatDistance and returns a match result. The helpers Text and Compare build 128-item texts and
 * capture both the result and the caller's buffer, so a test can check that a failure leaves the
 * buffer reading "untouched".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "facematch.h"
#include "facematch/feature_text.h"

namespace fm {
namespace {

// Collects each item SplitItems hands to the callback. The callback always returns true, so
// splitting never stops early, and the count SplitItems returns must equal the number collected.
std::vector<std::string> Items(const std::string& text) {
  std::vector<std::string> items;
  const size_t count = SplitItems(text, [&](std::string_view item) {
    items.emplace_back(item);
    return true;
  });
  EXPECT_EQ(count, items.size());
  return items;
}

// Quoted items keep commas and blanks, and a doubled quote inside quotes gives one quote. An
// unclosed quote runs to the end of the text. Runs of blanks or line breaks separate items without
// adding empty ones, while leading or consecutive commas do add empty items.
TEST(FeatureText, SplittingRules) {
  using V = std::vector<std::string>;
  const struct {
    std::string text;
    V items;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"a,b", {"a", "b"}},
      {"a , b", {"a", "b"}},
      {"a b\tc", {"a", "b", "c"}},
      {",a", {"", "a"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},       // a comma ending the text adds an empty item
      {"a, ", {"a"}},          // but not when a blank follows it
      {"\"x,y\" z", {"x,y", "z"}},
      {"\"say \"\"hi\"\"\",b", {"say \"hi\"", "b"}},
      {"\"open", {"open"}},
      {"\n\t a \r\n", {"a"}},
  };
  // The text is printed in brackets on failure so leading and trailing blanks stay visible.
  for (const auto& c : cases) EXPECT_EQ(Items(c.text), c.items) << "[" << c.text << "]";
}

// ReadNumber gives 0 for anything that is not a plain finite decimal in the given separator. Hex,
// infinities, NaN, overflow such as 1e999, doubled signs, a second separator, a leading blank and
// an exponent with no digits all read as 0. "1,5" reads as 1.5 only when the separator is ",".
TEST(FeatureText, NumbersWithTheRegionalSeparator) {
  const struct {
    const char* item;
    const char* separator;
    double value;
  } cases[] = {
      {"1.5", ".", 1.5},     {"-2", ".", -2},       {"+3.", ".", 3},
      {".25", ".", 0.25},    {"1e3", ".", 1000},    {"1.5E-1", ".", 0.15},
      {"abc", ".", 0},       {"", ".", 0},          {"1,5", ".", 0},
      {"1e", ".", 0},        {"inf", ".", 0},       {"nan", ".", 0},
      {"0x10", ".", 0},      {"1e999", ".", 0},     {"--1", ".", 0},
      {"1.2.3", ".", 0},     {" 1", ".", 0},        {"1,5", ",", 1.5},
      {"1.5", ",", 0},       {"-0,125e1", ",", -1.25},  {"0", ".", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadNumber(c.item, c.separator), c.value) << c.item << " with " << c.separator;
  EXPECT_EQ(ReadNumber(std::string_view(), "."), 0.0);  // an item with no address
}

// The quick reading of short numbers must round exactly as the standard
// library's reading does.
TEST(FeatureText, QuickReadingRoundsLikeTheStandardLibrary) {
  // A 64-bit linear congruential generator with a fixed seed makes the 20000 random cases the same
  // on every run.
  uint64_t state = 12345;
  auto next = [&] { return state = state * 6364136223846793005u + 1442695040888963407u; };
  uint64_t limit = 1;
  for (int i = 0; i < 20000; ++i) {
    // At most 19 digits keeps the value below 10^19, which fits in uint64_t. A point placed
    // anywhere, an optional sign and an exponent from -25 to 24 are then added, and strtod gives
    // the expected double.
    const int digits = int(next() % 19) + 1;  // up to 19 significant digits
    limit = 1;
    for (int d = 0; d < digits; ++d) limit *= 10;
    std::string text = std::to_string(next() % limit);
    // The point may land before the first digit or after the last, producing forms like ".5" and
    // "5." that ReadNumber must accept.
    const size_t point = size_t(next() % (text.size() + 1));
    text.insert(point, ".");
    if (next() % 2) text = "-" + text;
    if (next() % 2) text += "e" + std::to_string(int(next() % 50) - 25);
    EXPECT_EQ(ReadNumber(text, "."), std::strtod(text.c_str(), nullptr)) << text;
  }
  // Fixed hard cases: 9007199254740993 is 2^53 + 1, which lies halfway between two doubles; 1e23
  // has no exact double; 4.9e-324 is the smallest subnormal; the last value is near the largest
  // double.
  for (const char* text : {"9007199254740993", "1e22", "1e23", "123456789012345678", "4.9e-324",
                           "0.1", "0.3", "2.5e-22", "17976931348623157e292"})
    EXPECT_EQ(ReadNumber(text, "."), std::strtod(text, nullptr)) << text;
}

// 128 items: `first` items given, the rest "0", joined by `glue`.
std::string Text(const std::vector<std::string>& first, size_t count = 128,
                 const std::string& glue = ",") {
  // Glue goes between items and never after the last one, so Text({}, 128) has exactly 128 items,
  // and items not given are "0".
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i) text += glue;
    text += i < first.size() ? first[i] : "0";
  }
  return text;
}

struct Outcome {
  int32_t result;
  std::string distance;
};

// The buffer is preset to "untouched" so a test can tell whether CompareFeatureTexts wrote to it.
Outcome Compare(const std::string& a, const std::string& b, const char* separator = ".") {
  char buffer[64];
  std::strcpy(buffer, "untouched");
  const int32_t result = CompareFeatureTexts(a.c_str(), b.c_str(), buffer, separator);
  return {result, buffer};
}

// A distance of 0.4 or more is no match. Only the printed distance is rounded, so 0.3999 still
// matches though it prints "0.400". A wrong item count reports the first text before the second is
// checked. For 1e200 against -1e200, the squared difference is 4e400, beyond a double, which gives
// FM_E_DISTANCE_RANGE.
TEST(FeatureText, DistanceAndResult) {
  const struct {
    const char* what;
    std::string a, b;
    int32_t result;
    const char* distance;
  } cases[] = {
      {"identical", Text({"0.5", "-1.25", "3"}), Text({"0.5", "-1.25", "3"}), FM_MATCH, "0.000"},
      {"exactly 0.4 apart", Text({"0.4"}), Text({}), FM_NO_MATCH, "0.400"},
      {"just below 0.4", Text({"0.3999"}), Text({}), FM_MATCH, "0.400"},
      {"3-4-5", Text({"3", "4"}), Text({}), FM_NO_MATCH, "5.000"},
      {"halves away from zero", Text({"0.3125"}), Text({}), FM_MATCH, "0.313"},
      {"a large distance", Text({"1234.5678"}), Text({}), FM_NO_MATCH, "1234.568"},
      {"comma and blank", Text({"1"}, 128, ", "), Text({}, 128, " ,  "), FM_NO_MATCH, "1.000"},
      {"blanks alone", Text({"1"}, 128, " "), Text({}, 128, "\t"), FM_NO_MATCH, "1.000"},
      {"letters and empty items read as 0", Text({"abc", ""}), Text({}), FM_MATCH, "0.000"},
      {"a trailing comma adds the 128th item, read as 0", Text({"3"}, 127) + ",", Text({}),
       FM_NO_MATCH, "3.000"},
      {"127 items", Text({}, 127), Text({}), FM_E_FIRST_TEXT, "untouched"},
      {"129 items", Text({}, 129), Text({}), FM_E_FIRST_TEXT, "untouched"},
      {"trailing comma", Text({}) + ",", Text({}), FM_E_FIRST_TEXT, "untouched"},
      {"both invalid", "", Text({}, 3), FM_E_FIRST_TEXT, "untouched"},
      {"second invalid", Text({}), Text({}, 127), FM_E_SECOND_TEXT, "untouched"},
      {"distance beyond double", Text({"1e200"}), Text({"-1e200"}), FM_E_DISTANCE_RANGE,
       "untouched"},
  };
  for (const auto& c : cases) {
    const Outcome o = Compare(c.a, c.b);
    EXPECT_EQ(o.result, c.result) << c.what;
    EXPECT_EQ(o.distance, c.distance) << c.what;
  }
}

// With "," as the separator, the quoted "0,5" is one item read as 0.5, and the distance is also
// printed with ",", so 0.5 becomes "0,500".
TEST(FeatureText, CommaAsDecimalSeparator) {
  // With "," as separator a number holding it must be quoted; an unquoted
  // comma still separates items.
  const Outcome o = Compare(Text({"\"0,5\""}, 128, " "), Text({}, 128, " "), ",");
  EXPECT_EQ(o.result, FM_NO_MATCH);
  EXPECT_EQ(o.distance, "0,500");
  const Outcome listed = Compare(Text({"1", "2"}, 128, ","), Text({}, 128, ", "), ",");
  EXPECT_EQ(listed.result, FM_NO_MATCH);
  EXPECT_EQ(listed.distance, "2,236");  // sqrt(1 + 4)
}

// Each null argument has its own error code, and the buffer stays as it was across all three
// calls.
TEST(FeatureText, NullTextsAndBuffer) {
  char buffer[16] = "untouched";
  EXPECT_EQ(CompareFeatureTexts(nullptr, Text({}).c_str(), buffer, "."), FM_E_FIRST_TEXT);
  EXPECT_EQ(CompareFeatureTexts(Text({}).c_str(), nullptr, buffer, "."), FM_E_SECOND_TEXT);
  EXPECT_EQ(CompareFeatureTexts(Text({}).c_str(), Text({}).c_str(), nullptr, "."), FM_E_NO_BUFFER);
  EXPECT_STREQ(buffer, "untouched");
}

// Rounding works on the stored binary value. 0.0625 is exact, and its half rounds away from zero
// to 0.063, while 9.9995 is stored just below the half and gives 9.999. Non-finite distances give
// no text.
TEST(FeatureText, FormatsEveryFiniteDistance) {
  EXPECT_EQ(*FormatDistance(0.0625, "."), "0.063");
  EXPECT_EQ(*FormatDistance(0.0004999, "."), "0.000");
  EXPECT_EQ(*FormatDistance(9.9995, "."), "9.999");  // stored as 9.99949999999999938...
  EXPECT_EQ(*FormatDistance(1e20, "."), "100000000000000000000.000");
  EXPECT_FALSE(FormatDistance(INFINITY, "."));
  EXPECT_FALSE(FormatDistance(NAN, "."));
}

}  // namespace
}  // namespace fm
