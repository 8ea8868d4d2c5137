#include "grey.h"

#include <cmath>

#include "extended_precision.h"

namespace fm {

namespace {

uint8_t RoundHalfToEven(long double v) {
  const long double below = std::floor(v);
  const long double rest = v - below;  // exact: v < 256
  long double result = below;
  if (rest > 0.5L || (rest == 0.5L && std::fmod(below, 2.0L) != 0.0L)) result += 1.0L;
  return static_cast<uint8_t>(result);
}

}  // namespace

__attribute__((noinline)) uint8_t GreyByFormula(uint8_t blue, uint8_t green, uint8_t red) {
  const long double v = (red * 0.3L + green * 0.59L) + blue * 0.11L;
  return RoundHalfToEven(v);
}

// The exact value is s / 100 with s = 30 red + 59 green + 11 blue. Unless s
// ends in 50, the exact value lies at least 0.01 from a half, far beyond the
// formula's rounding error, so integer arithmetic gives the formula's byte.
// At s ending in 50 the formula's result lies a hair above or below the half
// depending on the colour, so those pixels take the formula itself.
void GreyPixels(uint8_t* p, size_t count) {
  ExtendedPrecision precision;
  for (size_t i = 0; i < count; ++i, p += 3) {
    const unsigned s = 11u * p[0] + 59u * p[1] + 30u * p[2];
    const unsigned whole = s / 100u;
    const unsigned rest = s - whole * 100u;
    uint8_t grey;
    if (rest == 50u) [[unlikely]]
      grey = GreyByFormula(p[0], p[1], p[2]);
    else
      grey = static_cast<uint8_t>(whole + (rest > 50u));
    p[0] = p[1] = p[2] = grey;
  }
}

}  // namespace fm
