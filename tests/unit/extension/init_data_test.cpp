// Start-up data of the render processes: built from the home page and
// Config.ini, and carried through one text intact.
#include <gtest/gtest.h>

#include "extension/init_data.h"
#include "shell/settings/shell_settings.h"
#include "tests/unit/settings/test_files.h"

namespace kx {
namespace {

TEST(InitData, RoundTrip) {
  const ExtensionInitData data{"/KXBrowserMap.1000.3", {"https://shop.example.com", "file://"}};
  // Parsing the serialized text returns the same block name and origins in the same order,
  // including an empty list.
  const auto back = ParseInitData(SerializeInitData(data));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->block_name, data.block_name);
  EXPECT_EQ(back->allowed_origins, data.allowed_origins);
  const auto none = ParseInitData(SerializeInitData({"/KXBrowserMap.1000.3", {}}));
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->allowed_origins.empty());
}

TEST(InitData, TextsNotWrittenBySerializeAreRefused) {
  // An empty text, a block name alone, and a name with an origin after a newline are all refused,
  // since Serialize writes none of them.
  EXPECT_FALSE(ParseInitData("").has_value());
  EXPECT_FALSE(ParseInitData("/KXBrowserMap.1000.3").has_value());
  EXPECT_FALSE(ParseInitData("/KXBrowserMap\nhttps://shop.example.com").has_value());
}

class InitDataFromConfig : public ::testing::Test {
 protected:
  // Config.ini is read from the app folder, set with a trailing slash. The block name is fixed so
  // the result can be checked, and both are cleared in TearDown.
  void SetUp() override {
    SetAppDir(dir_.path().string() + "/");
    UseSharedBlockName("/kx-init-data-test");
  }
  void TearDown() override {
    SetAppDir("");
    UseSharedBlockName("");
  }
  ExtensionInitData Make(const char* home) {
    TShellSettings settings;
    // The home page comes from the settings object; the PageIndex in Config.ini does not change
    // it.
    settings.PageIndex.Assign(home);
    return MakeExtensionInitData(settings);
  }
  test::ScratchDir dir_;
};

TEST_F(InitDataFromConfig, HomePageOriginComesFirstThenTheListedOrigins) {
  test::WriteBytes(dir_.file("Config.ini"),
                   "[SysSet]\r\nPageIndex=ignored\r\nAllowedOrigins=https://pay.example.com http://127.0.0.1:8080/x "
                   "HTTPS://Shop.example.com\r\n");
  const auto data = Make("https://shop.example.com/index.html");
  EXPECT_EQ(data.block_name, "/kx-init-data-test");
  EXPECT_EQ(data.allowed_origins, (std::vector<std::string>{"https://shop.example.com", "https://pay.example.com"}));
}

TEST_F(InitDataFromConfig, WithoutConfigOnlyTheDefaultHomePage) {
  const auto data = Make(std::string(kDefaultPageIndex).c_str());
  EXPECT_EQ(data.allowed_origins, (std::vector<std::string>{"file://"}));
}

}  // namespace
}  // namespace kx
