#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "facematch/extended_precision.h"
#include "facematch/grey.h"

namespace fm {
namespace {

struct GreyCase {
  uint8_t red, green, blue, grey;
};

uint8_t GreyOf(uint8_t red, uint8_t green, uint8_t blue) {
  uint8_t pixel[3] = {blue, green, red};
  GreyPixels(pixel, 1);
  EXPECT_EQ(pixel[0], pixel[1]);
  EXPECT_EQ(pixel[1], pixel[2]);
  return pixel[0];
}

TEST(Grey, WeightsAndHalvesToEven) {
  const GreyCase cases[] = {
      {255, 0, 0, 76},     // 76.5 goes to the even 76
      {0, 255, 0, 150},    // 150.45
      {0, 0, 255, 28},     // 28.05
      {255, 255, 255, 255},
      {0, 0, 0, 0},
      {5, 0, 0, 2},        // 1.5 up to 2
      {15, 0, 0, 4},       // 4.5 down to 4
      {100, 100, 100, 100},
      {10, 20, 30, 18},    // 3 + 11.8 + 3.3 = 18.1
  };
  for (const auto& c : cases)
    EXPECT_EQ(GreyOf(c.red, c.green, c.blue), c.grey)
        << int(c.red) << "," << int(c.green) << "," << int(c.blue);
}

// The fast path must give the formula's byte for every one of the 2^24
// colours, ties included.
TEST(Grey, FastPathMatchesFormulaForEveryColour) {
  std::vector<uint8_t> row(256 * 256 * 3);
  size_t mismatches = 0;
  for (int red = 0; red < 256; ++red) {
    for (int green = 0; green < 256; ++green)
      for (int blue = 0; blue < 256; ++blue) {
        uint8_t* p = &row[(green * 256 + blue) * 3];
        p[0] = uint8_t(blue), p[1] = uint8_t(green), p[2] = uint8_t(red);
      }
    GreyPixels(row.data(), 256 * 256);
    ExtendedPrecision precision;
    for (int green = 0; green < 256; ++green)
      for (int blue = 0; blue < 256; ++blue)
        if (row[(green * 256 + blue) * 3] != GreyByFormula(uint8_t(blue), uint8_t(green), uint8_t(red)))
          ++mismatches;
  }
  EXPECT_EQ(mismatches, 0u);
}

#if defined(__i386__) || defined(__x86_64__)
// A host that left the x87 unit at double precision and rounding down must
// get the same bytes, and its settings back.
TEST(Grey, IndependentOfTheHostsX87Settings) {
  uint16_t saved, changed;
  __asm__ volatile("fnstcw %0" : "=m"(saved));
  const uint16_t host = uint16_t((saved & ~0x0F00u) | 0x0200u | 0x0400u);  // 53 bits, down
  __asm__ volatile("fldcw %0" : : "m"(host));
  const uint8_t red = GreyOf(255, 0, 0);
  const uint8_t tie = GreyOf(15, 0, 0);
  __asm__ volatile("fnstcw %0" : "=m"(changed));
  __asm__ volatile("fldcw %0" : : "m"(saved));
  EXPECT_EQ(red, 76);
  EXPECT_EQ(tie, 4);
  EXPECT_EQ(changed, host);
}
#endif

}  // namespace
}  // namespace fm
