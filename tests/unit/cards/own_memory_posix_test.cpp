// Copying memory whose address came from outside, on both of the ways the
// platform offers.
#include <errno.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cards/card_platform.h"
#include "cards/posix/card_system_calls.h"

namespace kx {
namespace {

// Runs each test twice. With the parameter false the real system calls are used. With it true,
// process_vm_readv is made to fail with ENOSYS, so CopyOwnMemory has to succeed or fail by another
// route; the instantiation below names that route ThroughAPipe.
class OwnMemory : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Two readable pages, then one that is not.
    base_ = static_cast<char*>(mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(base_, MAP_FAILED);
    std::memset(base_, 'k', 2 * page_);
    // The third page loses all access, so any range that reaches offset 2 * page_ touches memory
    // that cannot be read.
    mprotect(base_ + 2 * page_, page_, PROT_NONE);
    if (GetParam()) {  // a sandbox that filters process_vm_readv out
      // The replacement fails the way a filtered system call does, by setting errno to ENOSYS and
      // returning -1. It stays in effect until TearDown puts the real calls back.
      sys::CardSystemCalls().process_vm_readv = [](pid_t, const iovec*, unsigned long, const iovec*, unsigned long,
                                                   unsigned long) -> ssize_t { return errno = ENOSYS, -1; };
    }
  }
  void TearDown() override {
    // The real calls are restored before unmapping, so no later test inherits the failing
    // process_vm_readv.
    sys::CardSystemCalls() = sys::RealCardSystemCalls();
    munmap(base_, 3 * page_);
  }
  std::uintptr_t At(std::size_t offset) const { return reinterpret_cast<std::uintptr_t>(base_ + offset); }

  std::size_t page_ = 0;
  char* base_ = nullptr;
};

TEST_P(OwnMemory, ReadableBytesAreCopiedUpToTheUnreadablePage) {
  std::string out(2 * page_, '\0');
  EXPECT_TRUE(CopyOwnMemory(At(0), out.size(), out.data()));
  EXPECT_EQ(out, std::string(2 * page_, 'k'));
  // The last readable byte with length 1 ends exactly at the unreadable page. A zero length with a
  // null destination also counts as success.
  EXPECT_TRUE(CopyOwnMemory(At(2 * page_ - 1), 1, out.data()));
  EXPECT_TRUE(CopyOwnMemory(At(0), 0, nullptr));
}

TEST_P(OwnMemory, AnyUnreadableByteFailsTheCopy) {
  std::string out(2 * page_, '\0');
  // Only one of these two bytes is unreadable, yet the whole copy fails; a partial copy is never
  // reported as success.
  EXPECT_FALSE(CopyOwnMemory(At(2 * page_ - 1), 2, out.data()));
  EXPECT_FALSE(CopyOwnMemory(At(page_), page_ + 1, out.data()));
  EXPECT_FALSE(CopyOwnMemory(At(2 * page_), 1, out.data()));
  EXPECT_FALSE(CopyOwnMemory(16, 4, out.data()));
  // The range starts three bytes below the top of the address space and asks for 8 bytes, so its
  // end wraps past zero.
  EXPECT_FALSE(CopyOwnMemory(~std::uintptr_t{0} - 2, 8, out.data()));
}

INSTANTIATE_TEST_SUITE_P(Ways, OwnMemory, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ThroughAPipe" : "KernelCopy"; });

}  // namespace
}  // namespace kx
