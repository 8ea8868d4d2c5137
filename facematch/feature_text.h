#pragma once
// Feature texts (128 numbers in a comma list) and their Euclidean distance.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fm {

constexpr size_t kFeatureCount = 128;
using Features = std::array<double, kFeatureCount>;

// Splits a comma list: blanks and control characters (codes 1 to 32) around
// items are skipped and separate items as commas do, a double-quoted item may
// hold commas and blanks ("" stands for one quote), two commas enclose an
// empty item, and a comma ending the text adds an empty item. Calls
// on_item for each item until it returns false; gives the number of items
// seen.
template <typename OnItem>
size_t ForEachItem(std::string_view text, OnItem&& on_item);
size_t SplitItems(std::string_view text, const std::function<bool(std::string_view)>& on_item);

// Reads a decimal number: optional sign, digits with `separator` as the
// decimal separator, optional exponent. Anything else, the empty item and
// numbers beyond the double range included, reads as 0.0.
double ReadNumber(std::string_view item, std::string_view separator);

// The 128 numbers of a feature text, or nothing when it does not hold
// exactly 128 items. A null text holds no items.
std::optional<Features> ReadFeatures(const char* text, std::string_view separator);

// Euclidean distance: the running sum of squares rounded to double after
// each step, its square root held as a double.
double FeatureDistance(const Features& a, const Features& b);

// `distance` as "0.000" with `separator`: halves away from zero. Nothing when
// the distance is not a finite number.
std::optional<std::string> FormatDistance(double distance, std::string_view separator);

// The whole comparison, with the FaceRecognize result codes.
int32_t CompareFeatureTexts(const char* first, const char* second, char* distance_out,
                            std::string_view separator);

namespace detail {
inline bool IsBlank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}
// Codes 0 to 32 and the comma end an unquoted item (a zero byte only
// inside a text given with its length).
inline bool EndsItem(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u <= 32 ? u != 0 : u == ',';
}
}  // namespace detail

template <typename OnItem>
size_t ForEachItem(std::string_view text, OnItem&& on_item) {
  using detail::IsBlank;
  size_t count = 0;
  size_t i = 0;
  const size_t n = text.size();
  auto add = [&](std::string_view item) {
    ++count;
    return on_item(item);
  };
  while (i < n && IsBlank(text[i])) ++i;
  std::string quoted;
  while (i < n) {
    bool more;
    if (text[i] == '"') {
      quoted.clear();
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            quoted += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        quoted += text[i++];
      }
      more = add(quoted);
    } else {
      const size_t start = i;
      while (i < n && !detail::EndsItem(text[i])) ++i;
      more = add(text.substr(start, i - start));
    }
    if (!more) return count;
    while (i < n && IsBlank(text[i])) ++i;
    if (i < n && text[i] == ',') {
      if (i + 1 == n && !add(std::string_view())) return count;
      ++i;
      while (i < n && IsBlank(text[i])) ++i;
    }
  }
  return count;
}

}  // namespace fm
