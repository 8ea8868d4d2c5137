// The page functions as render processes call them: printer settings read
// afresh from the shared settings block on every call.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "printing/print_jobs.h"
#include "printing_test_support.h"

namespace kx {
namespace {

std::string UniqueName() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^ std::random_device{}();
#ifdef _WIN32
  return "KXBrowserMap.printing-test." + std::to_string(now);
#else
  return "/KXBrowserMap.printing-test." + std::to_string(now);
#endif
}

class FromSharedBlock : public ::testing::Test {
 protected:
  void SetUp() override { UseSharedBlockName(UniqueName()); }
  void TearDown() override {
    CloseSharedBlock();
    UseSharedBlockName("");
  }
};

TEST_F(FromSharedBlock, EveryCallSeesThePublishedSettings) {
  ASSERT_TRUE(CreateSharedBlock());
  ASSERT_TRUE(PublishSettings(test::Printer("POS-80", "爱普生TM210\\220", "80")));
  EXPECT_EQ(GetPrintSetFromSharedBlock(),
            R"({"PrtName":"POS-80","PrtTypeName":"爱普生TM210\\220","PrtPaper":"80","tmpRowByte":"46"})");
  ASSERT_TRUE(PublishSettings(test::Printer("POS-76", "北洋", "76")));
  EXPECT_EQ(GetPrintSetFromSharedBlock(), R"({"PrtName":"POS-76","PrtTypeName":"北洋","PrtPaper":"76","tmpRowByte":"40"})");
}

TEST_F(FromSharedBlock, WithoutABlockNothingIsPrinted) {
  // No browser process: the settings are empty, so no printer is named.
  EXPECT_EQ(GetPrintSetFromSharedBlock(), R"({"PrtName":"","PrtTypeName":"","PrtPaper":"","tmpRowByte":"32"})");
  EXPECT_EQ(PosPrintFromSharedBlock(R"({"prtLines":[{"Data":"a"}]})"), R"({"Status":false,"errMsg":"不能启动打印机"})");
  EXPECT_EQ(PosPrintFromSharedBlock("[]"), R"({"Status":false,"errMsg":"传入打印字符串有误"})");
}

}  // namespace
}  // namespace kx
