/*
 * Maps a score to a percentage: Percent opens an ExtendedPrecision scope and runs the piecewise
 * mapping inside it.
 */
#include "percent.h"

#include "extended_precision.h"

namespace fm {

namespace {

__attribute__((noinline)) float PercentInExtended(float score) {
  const long double x = score;
  long double y;
  if (x < 0.3L)
    y = x * 2;
  else if (x <= 0.6L)
    y = x + 0.3L;
  else
    y = (x - 0.6L) / 0.4L * 0.1L + 0.9L;  // NaN lands here and stays NaN
  // Rounded to float once before the scaling by 100, then rounded again.
  const float rounded = static_cast<float>(y);
  return static_cast<float>(static_cast<long double>(rounded) * 100);
}

}  // namespace

float Percent(float score) {
  ExtendedPrecision precision;
  return PercentInExtended(score);
}

}  // namespace fm
