/*
 * Turns blue-green-red pixels grey with the same bytes the extended-precision formula gives, while
 * working out most pixels with integer arithmetic. GreyPixels opens the ExtendedPrecision scope
 * and gives whole blocks of sixteen pixels to the SSSE3 path when the processor has it. The scalar
 * loop then finishes the pixels that are left. Both paths send only tie pixels, whose weighted sum
 * ends in 50, to GreyByFormula.
 */
#include "grey.h"

#include <cmath>

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#define FM_GREY_SIMD 1
#endif

#include "extended_precision.h"

namespace fm {

namespace {

// Rounds up above the half and, at exactly a half, only when the floor is odd: 12.5 gives 12 and
// 13.5 gives 14.
uint8_t RoundHalfToEven(long double v) {
  const long double below = std::floor(v);
  const long double rest = v - below;  // exact: v < 256
  long double result = below;
  if (rest > 0.5L || (rest == 0.5L && std::fmod(below, 2.0L) != 0.0L)) result += 1.0L;
  return static_cast<uint8_t>(result);
}

}  // namespace

__attribute__((noinline)) uint8_t GreyByFormula(uint8_t blue, uint8_t green, uint8_t red) {
  // Red and green are summed first and blue is added last, each product and sum held in long
  // double, so the result can land a hair off an exact half.
  const long double v = (red * 0.3L + green * 0.59L) + blue * 0.11L;
  return RoundHalfToEven(v);
}

// The exact value is s / 100 with s = 30 red + 59 green + 11 blue. Unless s
// ends in 50, the exact value lies at least 0.01 from a half, far beyond the
// formula's rounding error, so integer arithmetic gives the formula's byte.
// At s ending in 50 the formula's result lies a hair above or below the half
// depending on the colour, so those pixels take the formula itself.
namespace {

void GreyPixelsScalar(uint8_t* p, size_t count) {
  for (size_t i = 0; i < count; ++i, p += 3) {
    // Example: blue 10, green 20, red 30 give s = 110 + 1180 + 900 = 2190, whole 21, rest 90, so
    // grey 22.
    const unsigned s = 11u * p[0] + 59u * p[1] + 30u * p[2];
    const unsigned whole = s / 100u;
    const unsigned rest = s - whole * 100u;
    uint8_t grey;
    // A rest of 50 is an exact half, where integer arithmetic cannot tell which side the formula's
    // result falls on.
    if (rest == 50u) [[unlikely]]
      grey = GreyByFormula(p[0], p[1], p[2]);
    else
      grey = static_cast<uint8_t>(whole + (rest > 50u));
    p[0] = p[1] = p[2] = grey;
  }
}

#if FM_GREY_SIMD
// Sixteen pixels at a time: split into blue, green and red, the same integer
// arithmetic in 16-bit lanes (s / 100 as (s x 41944) >> 22, exact for
// s <= 25500), and the ties patched afterwards from the formula.
__attribute__((target("ssse3"))) size_t GreyPixelsSsse3(uint8_t* p, size_t count) {
  // Builds a pshufb control vector; X (high bit set) makes that output byte zero, so the three
  // partial shuffles can be ORed together.
  auto mask = [](int b0, int b1, int b2, int b3, int b4, int b5, int b6, int b7, int b8, int b9,
                 int b10, int b11, int b12, int b13, int b14, int b15) {
    return _mm_setr_epi8(char(b0), char(b1), char(b2), char(b3), char(b4), char(b5), char(b6),
                         char(b7), char(b8), char(b9), char(b10), char(b11), char(b12), char(b13),
                         char(b14), char(b15));
  };
  constexpr int X = 0x80;
  // Sixteen pixels span 48 bytes in a, b and c; the blue of pixel k sits at byte 3k, so pixels 0-5
  // come from a, 6-10 from b (bytes 18 to 30) and 11-15 from c.
  const __m128i blue_a = mask(0, 3, 6, 9, 12, 15, X, X, X, X, X, X, X, X, X, X);
  const __m128i blue_b = mask(X, X, X, X, X, X, 2, 5, 8, 11, 14, X, X, X, X, X);
  const __m128i blue_c = mask(X, X, X, X, X, X, X, X, X, X, X, 1, 4, 7, 10, 13);
  const __m128i green_a = mask(1, 4, 7, 10, 13, X, X, X, X, X, X, X, X, X, X, X);
  const __m128i green_b = mask(X, X, X, X, X, 0, 3, 6, 9, 12, 15, X, X, X, X, X);
  const __m128i green_c = mask(X, X, X, X, X, X, X, X, X, X, X, 2, 5, 8, 11, 14);
  const __m128i red_a = mask(2, 5, 8, 11, 14, X, X, X, X, X, X, X, X, X, X, X);
  const __m128i red_b = mask(X, X, X, X, X, 1, 4, 7, 10, 13, X, X, X, X, X, X);
  const __m128i red_c = mask(X, X, X, X, X, X, X, X, X, X, 0, 3, 6, 9, 12, 15);
  // Spreads each grey byte over its pixel's three bytes: out_a writes pixels 0 to 5, with pixel
  // 5's first byte last.
  const __m128i out_a = mask(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i out_b = mask(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i out_c = mask(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  const __m128i zero = _mm_setzero_si128();
  const __m128i w_blue = _mm_set1_epi16(11), w_green = _mm_set1_epi16(59),
                w_red = _mm_set1_epi16(30), hundred = _mm_set1_epi16(100),
                fifty = _mm_set1_epi16(50), reciprocal = _mm_set1_epi16(short(41944));

  auto grey16 = [&](__m128i b, __m128i g, __m128i r, __m128i& ties) {
    // s is at most 25500, which fits the unsigned 16-bit lanes that mulhi_epu16 reads; its high
    // half and the shift by 6 give the shift by 22.
    const __m128i s = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(b, w_blue), _mm_mullo_epi16(g, w_green)),
                                    _mm_mullo_epi16(r, w_red));
    // Example: s = 2190, 2190 x 41944 = 91857360, shifted right by 22 gives 21.
    const __m128i whole = _mm_srli_epi16(_mm_mulhi_epu16(s, reciprocal), 6);
    const __m128i rest = _mm_sub_epi16(s, _mm_mullo_epi16(whole, hundred));
    ties = _mm_cmpeq_epi16(rest, fifty);
    return _mm_sub_epi16(whole, _mm_cmpgt_epi16(rest, fifty));  // +1 above the half
  };

  size_t done = 0;
  for (; done + 16 <= count; done += 16, p += 48) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i blue = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, blue_a), _mm_shuffle_epi8(b, blue_b)),
                                      _mm_shuffle_epi8(c, blue_c));
    const __m128i green = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, green_a), _mm_shuffle_epi8(b, green_b)),
                                       _mm_shuffle_epi8(c, green_c));
    const __m128i red = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, red_a), _mm_shuffle_epi8(b, red_b)),
                                     _mm_shuffle_epi8(c, red_c));
    __m128i ties_low, ties_high;
    const __m128i low = grey16(_mm_unpacklo_epi8(blue, zero), _mm_unpacklo_epi8(green, zero),
                               _mm_unpacklo_epi8(red, zero), ties_low);
    const __m128i high = grey16(_mm_unpackhi_epi8(blue, zero), _mm_unpackhi_epi8(green, zero),
                                _mm_unpackhi_epi8(red, zero), ties_high);
    const __m128i grey = _mm_packus_epi16(low, high);
    // packs keeps the all-ones or zero tie lanes as bytes; movemask sets bit k for pixel k, pixels
    // 0-7 from ties_low and 8-15 from ties_high.
    const int tie_bits = _mm_movemask_epi8(_mm_packs_epi16(ties_low, ties_high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_shuffle_epi8(grey, out_a));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), _mm_shuffle_epi8(grey, out_b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), _mm_shuffle_epi8(grey, out_c));
    // Ties are patched after the store, overwriting those three bytes; blue, green and red still
    // hold the colours read before it.
    if (tie_bits != 0) [[unlikely]] {
      alignas(16) uint8_t blues[16], greens[16], reds[16];
      _mm_store_si128(reinterpret_cast<__m128i*>(blues), blue);
      _mm_store_si128(reinterpret_cast<__m128i*>(greens), green);
      _mm_store_si128(reinterpret_cast<__m128i*>(reds), red);
      for (int lane = 0; lane < 16; ++lane)
        if (tie_bits & (1 << lane)) {
          const uint8_t value = GreyByFormula(blues[lane], greens[lane], reds[lane]);
          p[3 * lane] = p[3 * lane + 1] = p[3 * lane + 2] = value;
        }
    }
  }
  // A multiple of 16 pixels; the caller's scalar loop takes the rest.
  return done;
}

bool HasSsse3() {
  // Asked of the processor once and kept for later calls.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return has;
}
#endif

}  // namespace

void GreyPixels(uint8_t* p, size_t count) {
  // Held for the whole call, so every GreyByFormula call on either path runs inside this scope.
  ExtendedPrecision precision;
  size_t done = 0;
#if FM_GREY_SIMD
  if (HasSsse3()) done = GreyPixelsSsse3(p, count);
#endif
  // Without SSSE3, done stays 0 and this loop takes every pixel.
  GreyPixelsScalar(p + 3 * done, count - done);
}

}  // namespace fm
