/*
 * Checks that Percent maps a score piecewise linearly, for example 0.1 to 20 and 0.6 to 90. The
 * end pieces extend past 0 and 1, so -0.5 gives -100 and 2 gives 125. NaN and infinities pass
 * through unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "facematch/percent.h"

namespace fm {
namespace {

TEST(Percent, PiecewiseMapping) {
  const struct {
    float score, percent;
  } cases[] = {
      {0.0f, 0.0f},   {0.1f, 20.0f}, {0.5f, 80.0f},  {0.6f, 90.0f},   {0.8f, 95.0f},
      {1.0f, 100.0f}, {-0.5f, -100.0f}, {2.0f, 125.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(Percent(c.score), c.percent) << c.score;
}

TEST(Percent, NotANumberStaysNotANumber) {
  EXPECT_TRUE(std::isnan(Percent(NAN)));
  EXPECT_EQ(Percent(INFINITY), INFINITY);
  EXPECT_EQ(Percent(-INFINITY), -INFINITY);
}

}  // namespace
}  // namespace fm
