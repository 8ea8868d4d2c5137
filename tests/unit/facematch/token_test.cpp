/*
 * Tests TokenSeed, which is the decimal text of the date number times the multiplier, modulo 2^32,
 * and TokenForDate, which gives a fixed hex digest for it. Also tests ParseDateMultiplier, which
 * accepts only plain decimal integers from 1 to 4294967295. Empty text, signs, blanks, letters and
 * hex prefixes give no value.
 */
#include <gtest/gtest.h>

#include "facematch/settings.h"
#include "facematch/token.h"

namespace fm {
namespace {

TEST(Token, DigestOfTheScaledDate) {
  // 20261215 x 19790417 = 400970188... mod 2^32 = 4041989391.
  EXPECT_EQ(TokenSeed(20261215, 19790417), "4041989391");
  EXPECT_EQ(TokenForDate(20261215, 19790417), "6D011EE1DB63223E6DD95D4469FF5425");
  EXPECT_EQ(TokenForDate(20270101, 19790417), "6FD5B2312FB08A9A21D7BC2C8A552BF7");
  EXPECT_EQ(TokenForDate(20261215, 1), "3925A8B66686C6C96916A76069CBF43E");
}

TEST(Token, MultiplierSetting) {
  EXPECT_EQ(ParseDateMultiplier("1"), 1u);
  EXPECT_EQ(ParseDateMultiplier("4294967295"), 4294967295u);
  for (const char* bad : {"", "0", "4294967296", "-1", "12a", " 12", "0x10"})
    EXPECT_FALSE(ParseDateMultiplier(bad)) << bad;
}

}  // namespace
}  // namespace fm
