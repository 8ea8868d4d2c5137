// Copying memory whose address came from outside (Windows).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "cards/card_platform.h"
#include "cards/win32/card_system_calls.h"

namespace kx {
namespace {

class OwnMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    // A readable page, a guard page, a page without access.
    base_ = static_cast<char*>(VirtualAlloc(nullptr, 3 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(base_, nullptr);
    FillMemory(base_, page_, 'k');
    DWORD old = 0;
    // The guard page can be read once its guard is cleared, yet a copy into it must still fail.
    VirtualProtect(base_ + page_, page_, PAGE_READWRITE | PAGE_GUARD, &old);
    VirtualProtect(base_ + 2 * page_, page_, PAGE_NOACCESS, &old);
  }
  void TearDown() override {
    // The real calls are restored because GuardedUnreachableOrUnknownMemoryFailsTheCopy replaces
    // VirtualQuery.
    sys::CardSystemCalls() = sys::RealCardSystemCalls();
    VirtualFree(base_, 0, MEM_RELEASE);
  }
  std::uintptr_t At(std::size_t offset) const { return reinterpret_cast<std::uintptr_t>(base_ + offset); }

  std::size_t page_ = 0;
  char* base_ = nullptr;
};

TEST_F(OwnMemory, ReadablePageIsCopied) {
  std::string out(page_, '\0');
  EXPECT_TRUE(CopyOwnMemory(At(0), page_, out.data()));
  EXPECT_EQ(out, std::string(page_, 'k'));
}

TEST_F(OwnMemory, GuardedUnreachableOrUnknownMemoryFailsTheCopy) {
  std::string out(2 * page_, '\0');
  // The first byte is readable and the second lies in the guard page.
  EXPECT_FALSE(CopyOwnMemory(At(page_ - 1), 2, out.data()));  // into the guard page
  EXPECT_FALSE(CopyOwnMemory(At(2 * page_), 1, out.data()));
  EXPECT_FALSE(CopyOwnMemory(16, 4, out.data()));
  EXPECT_FALSE(CopyOwnMemory(~std::uintptr_t{0} - 2, 8, out.data()));
  // With VirtualQuery failing, even the readable first page is refused. The copy depends on
  // VirtualQuery's answer before it reads anything.
  sys::CardSystemCalls().VirtualQuery = [](LPCVOID, PMEMORY_BASIC_INFORMATION, SIZE_T) -> SIZE_T { return 0; };
  EXPECT_FALSE(CopyOwnMemory(At(0), 1, out.data()));
}

}  // namespace
}  // namespace kx
