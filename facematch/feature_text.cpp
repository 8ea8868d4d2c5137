#include "feature_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "extended_precision.h"
#include "facematch.h"

namespace fm {

namespace {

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
  return ForEachItem(text, on_item);
}

namespace {

// Numbers of up to 19 significant digits whose value is m x 10^e with
// m < 2^53 and |e| <= 22 come out exactly rounded from one multiplication or
// division of two exact doubles; everything else goes to from_chars.
std::optional<double> ReadShortNumber(std::string_view item, std::string_view separator) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  size_t i = 0;
  const size_t n = item.size();
  bool negative = false;
  if (i < n && (item[i] == '+' || item[i] == '-')) negative = item[i++] == '-';
  uint64_t mantissa = 0;
  int significant = 0, scale = 0, digits = 0;
  auto take = [&](int d, bool fraction) {
    ++digits;
    if (mantissa == 0 && d == 0) {
      if (fraction) --scale;
      return;
    }
    mantissa = mantissa * 10 + static_cast<uint64_t>(d);
    ++significant;
    if (fraction) --scale;
  };
  while (i < n && IsDigit(item[i])) take(item[i++] - '0', false);
  const bool at_separator = separator.size() == 1
                                ? i < n && item[i] == separator[0]
                                : !separator.empty() && item.substr(i, separator.size()) == separator;
  if (at_separator) {
    i += separator.size();
    while (i < n && IsDigit(item[i])) take(item[i++] - '0', true);
  }
  if (digits == 0 || significant > 19) return std::nullopt;
  int exponent = 0;
  if (i < n && (item[i] == 'e' || item[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < n && (item[i] == '+' || item[i] == '-')) exponent_negative = item[i++] == '-';
    int exponent_digits = 0;
    while (i < n && IsDigit(item[i]) && exponent_digits < 6) exponent = exponent * 10 + (item[i++] - '0'), ++exponent_digits;
    if (exponent_digits == 0 || exponent_digits >= 6) return std::nullopt;
    if (exponent_negative) exponent = -exponent;
  }
  if (i != n) return std::nullopt;
  if (mantissa == 0) return negative ? -0.0 : 0.0;
  const int power = scale + exponent;
  if (mantissa > (uint64_t{1} << 53) || power < -22 || power > 22) return std::nullopt;
  const double m = static_cast<double>(mantissa);
  const double value = power < 0 ? m / kPowers[-power] : m * kPowers[power];
  return negative ? -value : value;
}

}  // namespace

double ReadNumber(std::string_view item, std::string_view separator) {
  if (const auto quick = ReadShortNumber(item, separator)) return *quick;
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
      ForEachItem(text ? std::string_view(text) : std::string_view(), [&](std::string_view item) {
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
