/*
 * Tests the Windows platform layer by swapping entries in sys::Calls for fakes, which TearDown
 * restores after each test: GetLocalTime for LocalDateNumber, BCryptOpenAlgorithmProvider for
 * TokenForDate and GetLocaleInfoA for UserDecimalSeparator. The multiplier setting is read from
 * the real process environment, which the test sets with SetEnvironmentVariableA.
 */
#include <gtest/gtest.h>

#include <string>

#include "facematch/platform.h"
#include "facematch/settings.h"
#include "facematch/token.h"
#include "facematch/win32/system_calls.h"

namespace fm {
namespace {

SYSTEMTIME fake_now{};
void WINAPI FakeLocalTime(LPSYSTEMTIME out) { *out = fake_now; }

class PlatformWin32Test : public ::testing::Test {
 protected:
  void TearDown() override { sys::Calls() = sys::RealCalls(); }
};

TEST_F(PlatformWin32Test, TokenChangesAtLocalMidnight) {
  sys::Calls().GetLocalTime = FakeLocalTime;
  // SYSTEMTIME fields are year, month, weekday, day, hour, minute, second and millisecond. The two
  // values fall on either side of local midnight, so the date number moves on by one day.
  fake_now = SYSTEMTIME{2026, 12, 2, 15, 23, 59, 59, 999};
  const uint32_t before = platform::LocalDateNumber();
  const auto token_before = TokenForDate(before, 19790417);
  fake_now = SYSTEMTIME{2026, 12, 3, 16, 0, 0, 0, 0};
  const uint32_t after = platform::LocalDateNumber();
  EXPECT_EQ(before, 20261215u);
  EXPECT_EQ(after, 20261216u);
  EXPECT_EQ(token_before, "6D011EE1DB63223E6DD95D4469FF5425");
  EXPECT_EQ(TokenForDate(after, 19790417), "14F4617B6C4DFC67027C02A7DAB9AEA2");
}

TEST_F(PlatformWin32Test, DigestFailureGivesNoToken) {
  // A failing NTSTATUS from opening the algorithm provider must give no token.
  sys::Calls().BCryptOpenAlgorithmProvider = [](BCRYPT_ALG_HANDLE*, LPCWSTR, LPCWSTR,
                                                ULONG) -> NTSTATUS { return NTSTATUS(0xC0000001); };
  EXPECT_FALSE(TokenForDate(20261215, 19790417));
}

TEST_F(PlatformWin32Test, DecimalSeparatorOfTheUser) {
  // The fake fills the buffer only for the decimal separator request, and only when there is room
  // for one character and the terminator. It returns 2, a count that includes the terminator. A
  // zero return makes UserDecimalSeparator fall back to ".".
  sys::Calls().GetLocaleInfoA = [](LCID, LCTYPE type, LPSTR data, int size) -> int {
    if (type != LOCALE_SDECIMAL || size < 2) return 0;
    data[0] = ',';
    data[1] = 0;
    return 2;
  };
  EXPECT_EQ(platform::UserDecimalSeparator(), ",");
  sys::Calls().GetLocaleInfoA = [](LCID, LCTYPE, LPSTR, int) -> int { return 0; };
  EXPECT_EQ(platform::UserDecimalSeparator(), ".");
}

TEST_F(PlatformWin32Test, MultiplierSettingFromTheEnvironment) {
  SetEnvironmentVariableA("FACEMATCH_DATE_MULTIPLIER", "7");
  EXPECT_EQ(LoadSettings().date_multiplier, 7u);
  SetEnvironmentVariableA("FACEMATCH_DATE_MULTIPLIER", "seven");
  EXPECT_EQ(LoadSettings().date_multiplier, 19790417u);
  // A null value deletes the variable, so the last check sees the setting absent.
  SetEnvironmentVariableA("FACEMATCH_DATE_MULTIPLIER", nullptr);
  EXPECT_EQ(LoadSettings().date_multiplier, kDefaultDateMultiplier);
}

}  // namespace
}  // namespace fm
