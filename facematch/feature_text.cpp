#include "feature_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "extended_precision.h"
#include "facematch.h"

namespace fm {

namespace {

bool IsBlank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

__attribute__((noinline)) double SumOfSquares(const Features& a, const Features& b) {
  double sum = 0;
  for (size_t i = 0; i < kFeatureCount; ++i) {
    const long double difference = static_cast<long double>(a[i]) - b[i];
    sum = static_cast<double>(sum + difference * difference);
  }
  return static_cast<double>(std::sqrt(static_cast<long double>(sum)));
}

// Thousandths of `distance`, rounded half away from zero: distance x 1000 is
// exact in extended precision (53 + 10 bits), so the comparison with the
// half is exact too.
__attribute__((noinline)) uint64_t Thousandths(double distance) {
  const long double scaled = static_cast<long double>(distance) * 1000.0L;
  const long double whole = std::floor(scaled);
  return static_cast<uint64_t>(whole) + (scaled - whole >= 0.5L ? 1 : 0);
}

}  // namespace

size_t SplitItems(std::string_view text, const std::function<bool(std::string_view)>& on_item) {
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
      while (i < n && text[i] != ',' && !IsBlank(text[i])) ++i;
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

double ReadNumber(std::string_view item, std::string_view separator) {
  // Checked here by the grammar, then handed to from_chars with a point.
  char local[64];
  std::string spill;
  char* out = local;
  if (item.size() + 2 > sizeof local) {
    spill.resize(item.size() + 2);
    out = spill.data();
  }
  size_t o = 0, i = 0;
  const size_t n = item.size();
  if (i < n && (item[i] == '+' || item[i] == '-')) {
    if (item[i] == '-') out[o++] = '-';
    ++i;
  }
  size_t digits = 0;
  while (i < n && IsDigit(item[i])) out[o++] = item[i++], ++digits;
  if (!separator.empty() && item.substr(i, separator.size()) == separator) {
    i += separator.size();
    out[o++] = '.';
    while (i < n && IsDigit(item[i])) out[o++] = item[i++], ++digits;
  }
  if (digits == 0) return 0.0;
  if (i < n && (item[i] == 'e' || item[i] == 'E')) {
    out[o++] = 'e';
    ++i;
    if (i < n && (item[i] == '+' || item[i] == '-')) out[o++] = item[i++];
    size_t exponent_digits = 0;
    while (i < n && IsDigit(item[i])) out[o++] = item[i++], ++exponent_digits;
    if (exponent_digits == 0) return 0.0;
  }
  if (i != n) return 0.0;
  double value = 0.0;
  const auto [end, error] = std::from_chars(out, out + o, value, std::chars_format::general);
  if (error != std::errc() || end != out + o) return 0.0;
  return value;
}

std::optional<Features> ReadFeatures(const char* text, std::string_view separator) {
  Features values{};
  size_t count = 0;
  const size_t items =
      SplitItems(text ? std::string_view(text) : std::string_view(), [&](std::string_view item) {
        if (count < kFeatureCount) values[count] = ReadNumber(item, separator);
        return ++count <= kFeatureCount;  // one item too many settles it
      });
  if (items != kFeatureCount) return std::nullopt;
  return values;
}

double FeatureDistance(const Features& a, const Features& b) {
  ExtendedPrecision precision;
  return SumOfSquares(a, b);
}

std::optional<std::string> FormatDistance(double distance, std::string_view separator) {
  if (!std::isfinite(distance)) return std::nullopt;
  distance = std::fabs(distance);
  char digits[400];
  std::string text;
  if (distance >= 9007199254740992.0) {  // 2^53: an integer, printed exactly
    const auto result = std::to_chars(digits, digits + sizeof digits, distance,
                                      std::chars_format::fixed, 0);
    text.assign(digits, result.ptr);
    text += separator;
    text += "000";
    return text;
  }
  uint64_t thousandths;
  {
    ExtendedPrecision precision;
    thousandths = Thousandths(distance);
  }
  const auto result = std::to_chars(digits, digits + sizeof digits, thousandths / 1000);
  text.assign(digits, result.ptr);
  text += separator;
  const unsigned fraction = static_cast<unsigned>(thousandths % 1000);
  text += static_cast<char>('0' + fraction / 100);
  text += static_cast<char>('0' + fraction / 10 % 10);
  text += static_cast<char>('0' + fraction % 10);
  return text;
}

int32_t CompareFeatureTexts(const char* first, const char* second, char* distance_out,
                            std::string_view separator) {
  const auto a = ReadFeatures(first, separator);
  if (!a) return FM_E_FIRST_TEXT;
  const auto b = ReadFeatures(second, separator);
  if (!b) return FM_E_SECOND_TEXT;
  if (!distance_out) return FM_E_NO_BUFFER;
  const double distance = FeatureDistance(*a, *b);
  const auto text = FormatDistance(distance, separator);
  if (!text) return FM_E_DISTANCE_RANGE;
  std::memcpy(distance_out, text->c_str(), text->size() + 1);
  return distance < 0.4 ? FM_MATCH : FM_NO_MATCH;
}

}  // namespace fm
