// The command line of kxprint.
#include <gtest/gtest.h>

#include "printing/kxprint/command_line.h"

namespace kx::kxprint {
namespace {

TEST(KxprintCommandLine, PrintAndList) {
  std::string error;
  // A full print request: the three settings options, each followed by its value, plus exactly one
  // job file.
  auto o = ParseCommandLine({"--printer", "POS 58", "--type", "北洋", "--paper", "80", "job.json"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->printer, "POS 58");
  EXPECT_EQ(o->type, "北洋");
  EXPECT_EQ(o->paper, "80");
  EXPECT_EQ(o->job_file, "job.json");
  EXPECT_FALSE(o->list);

  // "-" is accepted as a job file name and may come before the options. An option left out, here
  // --type, stays empty.
  o = ParseCommandLine({"-", "--printer", "P"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->job_file, "-");
  EXPECT_EQ(o->type, "");

  // --list is valid only on its own.
  o = ParseCommandLine({"--list"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->list);
}

TEST(KxprintCommandLine, MistakesAreExplained) {
  // Each case must fail and leave a message. The cases are: no arguments, a job without --printer,
  // --printer without a job, an option with no value, two job files, an unknown option, and --list
  // combined with anything else.
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"job.json"},
      {"--printer", "P"},
      {"--printer"},
      {"--printer", "P", "a.json", "b.json"},
      {"--printer", "P", "--bogus", "a.json"},
      {"--list", "a.json"},
      {"--list", "--printer", "P"},
  };
  for (const auto& args : wrong) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace kx::kxprint
