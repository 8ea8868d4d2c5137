/*
 * Checks that ParseCommandLine sets the switches an operator may pass and reports the first word
 * it doesn't recognise in unknown.
 */
#include <gtest/gtest.h>

#include "shell/app/command_line.h"

namespace kx {
namespace {

CommandLine Parse(std::vector<std::string> words) {
  // The first slot plays the program name; the other pointers point into words, which stays alive
  // until the parse returns.
  std::vector<char*> argv{const_cast<char*>("StoreShell")};
  for (auto& w : words) argv.push_back(w.data());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, OperatorSwitches) {
  EXPECT_TRUE(Parse({"--print-settings"}).print_settings);
  EXPECT_TRUE(Parse({"--home-page"}).home_page);
  EXPECT_EQ(Parse({"--screenshot=/tmp/a b.png"}).screenshot, "/tmp/a b.png");
  const CommandLine none = Parse({});
  EXPECT_FALSE(none.print_settings || none.home_page);
  EXPECT_EQ(none.unknown, "");
}

TEST(CommandLine, AnythingElseIsNamedAsUnknown) {
  EXPECT_EQ(Parse({"--type=renderer"}).unknown, "--type=renderer");
  // A screenshot switch with an empty path is not accepted and is reported as unknown.
  EXPECT_EQ(Parse({"--screenshot="}).unknown, "--screenshot=");
  // Only the first unrecognised word is reported; the later "--y" is not.
  EXPECT_EQ(Parse({"--home-page", "http://x", "--y"}).unknown, "http://x");
}

}  // namespace
}  // namespace kx
