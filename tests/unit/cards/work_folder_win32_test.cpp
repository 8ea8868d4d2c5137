// The private work folder of the ID card reader's files (Windows).
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "card_counter.h"
#include "cards/card_functions.h"
#include "cards/win32/card_system_calls.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Redirects LOCALAPPDATA to a scratch folder. TearDown restores the real system calls, the current
// folder and the variable, deleting the variable if it was empty.
class WorkFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_folder_ = fs::current_path();
    // The buffer starts zeroed, so an absent variable reads as an empty text.
    wchar_t buffer[MAX_PATH + 1] = {};
    GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH + 1);
    local_app_data_ = buffer;
    SetEnvironmentVariableW(L"LOCALAPPDATA", scratch_.path().wstring().c_str());
  }
  void TearDown() override {
    sys::CardSystemCalls() = sys::RealCardSystemCalls();
    fs::current_path(previous_folder_);
    SetEnvironmentVariableW(L"LOCALAPPDATA", local_app_data_.empty() ? nullptr : local_app_data_.c_str());
  }

  test::ScratchFolder scratch_;
  fs::path previous_folder_;
  std::wstring local_app_data_;
};

TEST_F(WorkFolder, IsCreatedUnderLocalAppDataAndEntered) {
  std::string error;
  ASSERT_TRUE(EnterCardWorkFolder(error)) << error;
  const fs::path expected = scratch_.path() / "StoreShell" / "cards";
  // fs::equivalent compares the files themselves, so differences in case, separators or path
  // spelling do not matter.
  EXPECT_TRUE(fs::equivalent(fs::current_path(), expected));
  EXPECT_TRUE(fs::equivalent(fs::u8path(CardWorkFolderPath()), expected));
  // A second call must succeed on the folder the first one created.
  ASSERT_TRUE(EnterCardWorkFolder(error)) << error;  // and again, once it exists
}

TEST_F(WorkFolder, FailureIsReportedAndLeavesTheCurrentFolder) {
  // Only entering the folder fails here; creating it still goes through the real calls.
  sys::CardSystemCalls().SetCurrentDirectoryW = [](LPCWSTR) -> BOOL {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  };
  std::string error;
  EXPECT_FALSE(EnterCardWorkFolder(error));
  EXPECT_NE(error.find("cannot enter"), std::string::npos) << error;
  EXPECT_EQ(fs::current_path(), previous_folder_);
}

TEST_F(WorkFolder, WithoutLocalAppDataThereIsNoFolder) {
  // A null value deletes the variable.
  SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr);
  std::string error;
  EXPECT_FALSE(EnterCardWorkFolder(error));
  EXPECT_EQ(CardWorkFolderPath(), "");
}

}  // namespace
}  // namespace kx
