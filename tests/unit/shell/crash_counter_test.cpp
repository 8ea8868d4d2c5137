/*
 * Tests that CrashCounter reports the limit on the third renderer death within a minute, and that
 * the crash page shows the home address only as escaped text, with a retry element.
 */
#include <gtest/gtest.h>

#include "shell/main_window/home_page.h"

namespace kx {
namespace {

using namespace std::chrono_literals;
using Clock = CrashCounter::Clock;

TEST(CrashCounter, TheThirdDeathWithinAMinuteStopsTheReloading) {
  struct Case {
    const char* name;
    std::vector<std::chrono::seconds> deaths;  // since the first
    bool limit_on_last;
  };
  // Sixty seconds from the first death still counts, while sixty-one does not; after the limit,
  // counting starts over, so deaths four and five pass and the sixth hits the limit again.
  const Case cases[] = {
      {"one death", {0s}, false},
      {"two quick deaths", {0s, 1s}, false},
      {"three quick deaths", {0s, 1s, 2s}, true},
      {"three within the minute", {0s, 30s, 60s}, true},
      {"the first has aged out", {0s, 30s, 61s}, false},
      {"spread over hours", {0s, 3600s, 7200s}, false},
      {"a fresh chance after the crash page", {0s, 1s, 2s, 3s, 4s}, false},
      {"and the limit again after it", {0s, 1s, 2s, 3s, 4s, 5s}, true},
  };
  for (const Case& c : cases) {
    CrashCounter counter;
    // Deaths are fed in as explicit time points, so no test has to wait.
    const Clock::time_point start = Clock::now();
    bool last = false;
    for (auto at : c.deaths) last = counter.RecordAndCheckLimit(start + at);
    EXPECT_EQ(last, c.limit_on_last) << c.name;
  }
}

TEST(CrashPage, CarriesTheHomeAddressOnlyAsText) {
  // The address holds quotes, an ampersand and a closing script tag, so any unescaped copy in the
  // page would show up in the checks below.
  const std::string html = CrashPageHtml("http://shop.example/a?x='</script><b>\"&y");
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(html.find("'</script>"), std::string::npos);
  EXPECT_NE(html.find("id=\"retry\""), std::string::npos);
}

}  // namespace
}  // namespace kx
