#include "feature_text.h"

#include <bit>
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
static_assert(std::endian::native == std::endian::little, "digit bytes are read little-endian");
constexpr uint64_t kOnes = 0x0101010101010101u;

// Where the first byte that is not a decimal digit sits among the eight
// little-endian bytes of x (8 when all are digits). Carries and borrows only
// run towards later bytes, so the lowest flagged byte is exact.
inline int DigitRun(uint64_t x) {
  const uint64_t flagged = ((x + 0x46 * kOnes) | (x - 0x30 * kOnes)) & 0x80 * kOnes;
  return flagged ? std::countr_zero(flagged) >> 3 : 8;
}

// The value of the first `count` (1 to 8) digit bytes of x: shifting them to
// the top leaves zeros in front, then pairs, fours and the eight combine.
inline uint64_t DigitsValue(uint64_t x, int count) {
  x = (x - 0x30 * kOnes) << (8 * (8 - count));
  x = (x * 10) + (x >> 8);
  return (((x & 0x000000FF000000FFu) * 0x000F424000000064u) +
          (((x >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u)) >> 32;
}

// Digits from p on into `mantissa`, eight bytes at a time; where they end.
inline const char* GatherDigits(const char* p, const char* const end, uint64_t& mantissa) {
  static constexpr uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  while (end - p >= 8) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    const int count = DigitRun(x);
    if (count == 0) return p;
    mantissa = mantissa * kScale[count] + DigitsValue(x, count);
    p += count;
    if (count < 8) return p;
  }
  while (p < end && IsDigit(*p)) mantissa = mantissa * 10 + uint64_t(*p++ - '0');
  return p;
}

// Reads such a number at the start of [p, end); where it stops, or null when
// the number there is not short.
[[gnu::always_inline]] inline const char* ReadShortPrefix(const char* p, const char* const end, std::string_view separator,
                            double& out) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // Digits are gathered while they are scanned; more than 19 of them (even
  // leading zeros) go the long way.
  uint64_t mantissa = 0;
  const char* const digits_start = p;
  p = GatherDigits(p, end, mantissa);
  int digits = int(p - digits_start);
  int fraction_digits = 0;
  if (separator.size() == 1 ? p < end && *p == separator[0]
                            : !separator.empty() &&
                                  std::string_view(p, size_t(end - p)).starts_with(separator)) {
    p += separator.size();
    const char* const fraction = p;
    p = GatherDigits(p, end, mantissa);
    fraction_digits = int(p - fraction);
    digits += fraction_digits;
  }
  if (digits == 0 || digits > 19) return nullptr;
  int exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool exponent_negative = false;
    if (p < end && (*p == '+' || *p == '-')) exponent_negative = *p++ == '-';
    const char* const exponent_start = p;
    while (p < end && IsDigit(*p) && p - exponent_start < 5) exponent = exponent * 10 + (*p++ - '0');
    if (p == exponent_start || (p < end && IsDigit(*p))) return nullptr;
    if (exponent_negative) exponent = -exponent;
  }
  if (mantissa == 0) {
    out = negative ? -0.0 : 0.0;
    return p;
  }
  const int power = exponent - fraction_digits;
  if (mantissa > (uint64_t{1} << 53) || power < -22 || power > 22) return nullptr;
  const double m = static_cast<double>(mantissa);
  const double value = power < 0 ? m / kPowers[-power] : m * kPowers[power];
  out = negative ? -value : value;
  return p;
}

std::optional<double> ReadShortNumber(std::string_view item, std::string_view separator) {
  double value;
  const char* const end = item.data() + item.size();
  const char* const stop = ReadShortPrefix(item.data(), end, separator, value);
  if (!stop || stop != end) return std::nullopt;  // (an empty item may have no address)
  return value;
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

namespace {

// The general reading: items as SplitItems gives them.
std::optional<Features> ReadFeaturesByItems(std::string_view text, std::string_view separator) {
  Features values{};
  size_t count = 0;
  const size_t items = ForEachItem(text, [&](std::string_view item) {
    if (count < kFeatureCount) values[count] = ReadNumber(item, separator);
    return ++count <= kFeatureCount;  // one item too many settles it
  });
  if (items != kFeatureCount) return std::nullopt;
  return values;
}

}  // namespace

// The common text (unquoted numbers) is read in one pass: each number is
// read where it stands and the item ends where the number does. Anything
// else takes the general reading, which gives the same values.
std::optional<Features> ReadFeatures(const char* text, std::string_view separator) {
  const std::string_view all = text ? std::string_view(text) : std::string_view();
  // A separator that also ends items (a comma) cannot be told apart while a
  // number is read; such texts take the general reading.
  for (char c : separator)
    if (detail::EndsItem(c)) return ReadFeaturesByItems(all, separator);
  const char* p = all.data();
  const char* const end = p + all.size();
  Features values{};
  size_t count = 0;
  while (p < end && detail::IsBlank(*p)) ++p;
  while (p < end) {
    if (*p == '"') return ReadFeaturesByItems(all, separator);
    double value;
    const char* stop = ReadShortPrefix(p, end, separator, value);
    if (!stop || (stop < end && !detail::EndsItem(*stop))) {
      const char* const start = p;
      while (p < end && !detail::EndsItem(*p)) ++p;
      value = ReadNumber(std::string_view(start, size_t(p - start)), separator);
    } else {
      p = stop;
    }
    if (count == kFeatureCount) return std::nullopt;
    values[count++] = value;
    while (p < end && detail::IsBlank(*p)) ++p;
    if (p < end && *p == ',') {
      if (p + 1 == end) {  // a comma ending the text adds an empty item
        if (count == kFeatureCount) return std::nullopt;
        values[count++] = 0.0;
      }
      ++p;
      while (p < end && detail::IsBlank(*p)) ++p;
    }
  }
  if (count != kFeatureCount) return std::nullopt;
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
