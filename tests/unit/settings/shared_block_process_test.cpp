// The shared block across real processes: the single-instance guard, a
// crashed instance, readers in other processes, and the bytes themselves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "process_runner.h"
#include "shell/settings/shell_settings.h"
#include "test_files.h"

namespace kx {
namespace {

// Each test is its own login session, so it gets a block of its own.
class BlockAcrossProcesses : public ::testing::Test {
 protected:
  // The session id is made from the process id and the test name, so each test, and each run, gets
  // a block of its own.
  void SetUp() override {
    session_ = "kxtest" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    setenv("XDG_SESSION_ID", session_.c_str(), 1);
  }
  void TearDown() override {
    // A probe killed on purpose leaves its block behind.
    for (const std::string& session : {session_, session_ + "_other_login"}) {
      setenv("XDG_SESSION_ID", session.c_str(), 1);
      shm_unlink(SharedBlockName().c_str());
    }
    unsetenv("XDG_SESSION_ID");
  }
  std::string session_;
};

// Path of the probe program, compiled into the test.
const std::string kProbe = KX_SETTINGS_PROBE;

// A second start in the same session exits 0 and prints nothing; kill with signal 0 only checks
// that the first process still exists, and a reader still finds the block.
TEST_F(BlockAcrossProcesses, SecondInstanceExitsZeroAndLeavesTheFirstRunning) {
  test::Child first({kProbe, "start"});
  ASSERT_EQ(first.ReadLine(), "ready");
  auto [code, out] = test::RunToEnd({kProbe, "start"});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, "");  // no message
  EXPECT_EQ(kill(first.pid(), 0), 0) << "first instance still runs";
  auto [read_code, read_out] = test::RunToEnd({kProbe, "read"});
  EXPECT_EQ(read_code, 0);
}

// After SIGKILL the block is left behind, yet the next start in the same session must not take it
// for a running instance.
TEST_F(BlockAcrossProcesses, AKilledInstanceNeverBlocksTheNextStart) {
  {
    test::Child first({kProbe, "start"});
    ASSERT_EQ(first.ReadLine(), "ready");
    first.Kill(SIGKILL);
    EXPECT_EQ(first.Wait(), -SIGKILL);
  }
  test::Child next({kProbe, "start"});
  EXPECT_EQ(next.ReadLine(), "ready");
}

// The full 255-character name arrives whole, and PageIndex keeps the reader's own "untouched"
// because the home page is not shared.
TEST_F(BlockAcrossProcesses, ReaderInAnotherProcessSeesThePublishedValues) {
  test::Child owner({kProbe, "publish"});
  ASSERT_EQ(owner.ReadLine(), "ready");
  auto [code, out] = test::RunToEnd({kProbe, "read"});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, "PrtName=" + std::string(255, 'N') +
                     "\nPrtTypeName=\xE6\x80\x9D\xE6\xA0\xBC\nPrtPager=80\nPageIndex=untouched\nAppPath=/opt/kx/\n");
}

// Exit code 3 is the probe's answer when ReadSharedBlock fails because no owner has created the
// block.
TEST_F(BlockAcrossProcesses, ReaderWithoutABrowserProcessSaysSo) {
  auto [code, out] = test::RunToEnd({kProbe, "read"});
  EXPECT_EQ(code, 3);
}

// The expected image has five slots of 256 bytes, at offsets 0, 256, 512, 768 and 1024, each a
// length byte followed by the text with the rest zero; a 255-byte name fills its slot exactly.
TEST_F(BlockAcrossProcesses, BlockBytesAtEveryOffset) {
  test::Child owner({kProbe, "publish"});
  ASSERT_EQ(owner.ReadLine(), "ready");
  const int fd = shm_open(SharedBlockName().c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  auto* view = static_cast<const unsigned char*>(mmap(nullptr, kSharedBlockSize, PROT_READ, MAP_SHARED, fd, 0));
  // The mapping stays valid after the descriptor is closed.
  close(fd);
  ASSERT_NE(view, MAP_FAILED);

  unsigned char expected[1280] = {};
  expected[0] = 255;
  for (int i = 1; i <= 255; ++i) expected[i] = 'N';
  const unsigned char type[] = {6, 0xE6, 0x80, 0x9D, 0xE6, 0xA0, 0xBC};
  std::copy(std::begin(type), std::end(type), expected + 256);
  const unsigned char pager[] = {2, '8', '0'};
  std::copy(std::begin(pager), std::end(pager), expected + 512);
  // 768..1023: the home page is never shared and stays zero.
  const unsigned char app[] = {8, '/', 'o', 'p', 't', '/', 'k', 'x', '/'};
  std::copy(std::begin(app), std::end(app), expected + 1024);
  for (std::size_t i = 0; i < kSharedBlockSize; ++i) ASSERT_EQ(view[i], expected[i]) << "offset " << i;
  munmap(const_cast<unsigned char*>(view), kSharedBlockSize);
}

// Changing XDG_SESSION_ID before the second start puts it in another session, so the first
// instance does not stop it.
TEST_F(BlockAcrossProcesses, OtherSessionsGetTheirOwnBlock) {
  test::Child first({kProbe, "start"});
  ASSERT_EQ(first.ReadLine(), "ready");
  setenv("XDG_SESSION_ID", (session_ + "_other_login").c_str(), 1);
  test::Child second({kProbe, "start"});
  EXPECT_EQ(second.ReadLine(), "ready");
}

}  // namespace
}  // namespace kx
