/*
 * Tests the POSIX platform layer by swapping entries in the sys::Calls table for fakes: the clock
 * for LocalDateNumber, the digest constructor for TokenForDate, the locale calls for
 * UserDecimalSeparator and getenv for LoadSettings. TearDown puts back the real table after each
 * test so no fake carries into the next one.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "facematch/platform.h"
#include "facematch/posix/system_calls.h"
#include "facematch/settings.h"
#include "facematch/token.h"

namespace fm {
namespace {

// The number of seconds the faked time call returns. Each test sets it before reading the date.
time_t fake_now = 0;
time_t FakeTime(time_t* out) {
  if (out) *out = fake_now;
  return fake_now;
}

class PlatformPosixTest : public ::testing::Test {
 protected:
  void TearDown() override { sys::Calls() = sys::RealCalls(); }
};

TEST_F(PlatformPosixTest, TokenChangesAtLocalMidnight) {
  // TZ is changed to a fixed zone with no daylight saving and put back afterwards, each time
  // followed by tzset, so the local date depends only on fake_now.
  const char* saved = getenv("TZ");
  const std::string saved_tz = saved ? saved : "";
  setenv("TZ", "CST-8", 1);  // eight hours east of UTC, no daylight saving
  tzset();
  sys::Calls().time = FakeTime;
  // The two instants are one second apart across local midnight, so both the date number and the
  // token must change.
  fake_now = 1797350399;  // 2026-12-15 15:59:59 UTC, 23:59:59 local
  const uint32_t before = platform::LocalDateNumber();
  const auto token_before = TokenForDate(before, 19790417);
  fake_now = 1797350400;  // one second later: the 16th locally
  const uint32_t after = platform::LocalDateNumber();
  const auto token_after = TokenForDate(after, 19790417);
  if (saved) setenv("TZ", saved_tz.c_str(), 1); else unsetenv("TZ");
  tzset();
  EXPECT_EQ(before, 20261215u);
  EXPECT_EQ(after, 20261216u);
  EXPECT_EQ(token_before, "6D011EE1DB63223E6DD95D4469FF5425");
  EXPECT_EQ(token_after, "14F4617B6C4DFC67027C02A7DAB9AEA2");
}

TEST_F(PlatformPosixTest, DigestFailureGivesNoToken) {
  // When the digest constructor returns null, TokenForDate must give no value.
  sys::Calls().checksum_new = [](GChecksumType) -> GChecksum* { return nullptr; };
  EXPECT_FALSE(TokenForDate(20261215, 19790417));
}

// The separator is read for the LC_ALL locale through newlocale, and setlocale must still report
// the host's locale unchanged. When nl_langinfo_l gives ",", that is the result. When newlocale
// fails, the result falls back to ".".
TEST_F(PlatformPosixTest, DecimalSeparatorFromTheEnvironmentsLocale) {
  const char* saved = getenv("LC_ALL");
  const std::string saved_all = saved ? saved : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  const std::string host_locale = setlocale(LC_NUMERIC, nullptr);
  const std::string separator = platform::UserDecimalSeparator();
  const std::string host_locale_after = setlocale(LC_NUMERIC, nullptr);
  if (saved) setenv("LC_ALL", saved_all.c_str(), 1); else unsetenv("LC_ALL");
  EXPECT_EQ(separator, ".");
  EXPECT_EQ(host_locale, host_locale_after);  // the host's locale is untouched
  sys::Calls().nl_langinfo_l = [](nl_item, locale_t) { return const_cast<char*>(","); };
  EXPECT_EQ(platform::UserDecimalSeparator(), ",");
  sys::Calls().newlocale = [](int, const char*, locale_t) { return static_cast<locale_t>(0); };
  EXPECT_EQ(platform::UserDecimalSeparator(), ".");
}

TEST_F(PlatformPosixTest, MultiplierSettingFromTheEnvironment) {
  // Only the multiplier variable is set, to "7", which parses. A value that does not parse, or no
  // value at all, gives kDefaultDateMultiplier, which the last check pins at 19790417.
  sys::Calls().getenv = [](const char* name) -> char* {
    return std::string(name) == "FACEMATCH_DATE_MULTIPLIER" ? const_cast<char*>("7") : nullptr;
  };
  EXPECT_EQ(LoadSettings().date_multiplier, 7u);
  sys::Calls().getenv = [](const char*) -> char* { return const_cast<char*>("seven"); };
  EXPECT_EQ(LoadSettings().date_multiplier, kDefaultDateMultiplier);
  sys::Calls().getenv = [](const char*) -> char* { return nullptr; };
  EXPECT_EQ(LoadSettings().date_multiplier, 19790417u);
}

}  // namespace
}  // namespace fm
