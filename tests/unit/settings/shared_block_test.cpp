// The shared settings block within one process: layout and guard.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "shell/settings/shell_settings.h"
#ifndef _WIN32
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/settings/posix/system_calls.h"
#endif
#include "test_files.h"

namespace kx {
namespace {

// Each test uses a block name of its own; TearDown closes the block and clears the name so no test
// sees another's block.
class SharedBlock : public ::testing::Test {
 protected:
  void SetUp() override { UseSharedBlockName(test::UniqueBlockName()); }
  void TearDown() override {
    CloseSharedBlock();
    UseSharedBlockName("");
  }
};

TShellSettings Sample() {
  TShellSettings s;
  s.PrtName.Assign("POS-58");
  s.PrtTypeName.Assign("TYPE1");
  s.PrtPager.Assign("58");
  s.PageIndex.Assign("https://shop.example.com/");
  s.AppPath.Assign("/opt/kx/");
  return s;
}

// Slots 0, 1, 2 and 4 are copied into the reader's record, while its PageIndex keeps "mine".
TEST_F(SharedBlock, ReaderGetsSlots0124AndKeepsItsOwnHomePage) {
  ASSERT_TRUE(CreateSharedBlock());
  ASSERT_TRUE(PublishSettings(Sample()));
  TShellSettings read;
  read.PageIndex.Assign("mine");
  ASSERT_TRUE(ReadSharedBlock(read));
  EXPECT_EQ(read.PrtName.Text(), "POS-58");
  EXPECT_EQ(read.PrtTypeName.Text(), "TYPE1");
  EXPECT_EQ(read.PrtPager.Text(), "58");
  EXPECT_EQ(read.AppPath.Text(), "/opt/kx/");
  EXPECT_EQ(read.PageIndex.Text(), "mine");
}

// The guard is held by the creator itself, so creating twice in one process is refused too.
TEST_F(SharedBlock, SecondCreateInTheSameInstanceIsRefused) {
  ASSERT_TRUE(CreateSharedBlock());
  EXPECT_FALSE(CreateSharedBlock());
}

// A failed read must leave every field of the record as the caller filled it.
TEST_F(SharedBlock, ReaderWithoutABlockLeavesTheRecordAlone) {
  TShellSettings read = Sample();
  EXPECT_FALSE(ReadSharedBlock(read));
  EXPECT_EQ(read.PrtName.Text(), "POS-58");
  EXPECT_EQ(read.AppPath.Text(), "/opt/kx/");
}

#ifndef _WIN32
// The fake fstat makes every block look owned by the next user id, so reading and creating are
// both refused; the real calls come back before the assertions.
TEST_F(SharedBlock, ABlockOfAnotherUserIsNeitherTakenOverNorRead) {
  ASSERT_TRUE(CreateSharedBlock());
  ASSERT_TRUE(PublishSettings(Sample()));
  // From here on every block looks as if another user had made it.
  auto& calls = sys::Calls();
  calls.fstat = [](int fd, struct stat* st) {
    const int result = ::fstat(fd, st);
    st->st_uid = ::geteuid() + 1;
    return result;
  };
  TShellSettings read;
  const bool read_it = ReadSharedBlock(read);
  CloseSharedBlock();
  const bool created = CreateSharedBlock();
  calls = sys::RealCalls();
  shm_unlink(SharedBlockName().c_str());  // the refused one stays behind otherwise
  EXPECT_FALSE(read_it);
  EXPECT_EQ(read.PrtName.Text(), "");
  EXPECT_FALSE(created);
}
#endif

#ifndef _WIN32
// An EACCES from shm_open is not a running instance, so it is written to stderr together with the
// system's text for the error.
TEST_F(SharedBlock, AFailureOtherThanARunningInstanceIsSaid) {
  auto& calls = sys::Calls();
  calls.shm_open = [](const char*, int, mode_t) -> int {
    errno = EACCES;
    return -1;
  };
  ::testing::internal::CaptureStderr();
  const bool created = CreateSharedBlock();
  const std::string said = ::testing::internal::GetCapturedStderr();
  calls = sys::RealCalls();
  EXPECT_FALSE(created);
  EXPECT_NE(said.find("cannot open the shared memory object"), std::string::npos) << said;
  EXPECT_NE(said.find(std::strerror(EACCES)), std::string::npos) << said;
}
#endif

// Publishing needs a block made by CreateSharedBlock in this process.
TEST_F(SharedBlock, PublishWithoutCreateFails) { EXPECT_FALSE(PublishSettings(Sample())); }

// After CloseSharedBlock the same process can create the block again.
TEST_F(SharedBlock, CloseReleasesTheGuard) {
  ASSERT_TRUE(CreateSharedBlock());
  CloseSharedBlock();
  EXPECT_TRUE(CreateSharedBlock());
}

// With no Config.ini, the printer fields are empty, the home page is the bundled page, and AppPath
// is the program's folder ending in a path separator.
TEST(SettingsRecord, FirstRunWithoutConfigGivesTheDefaults) {
  // The test program's own folder has no Config.ini.
  TShellSettings s;
  LoadSettings(s);
  EXPECT_EQ(s.PrtName.Text(), "");
  EXPECT_EQ(s.PrtTypeName.Text(), "");
  EXPECT_EQ(s.PrtPager.Text(), "");
  EXPECT_EQ(s.PageIndex.Text(), "file:///KXExtension.html");
  EXPECT_EQ(s.AppPath.Text(), ExecutableDir());
  const char last = s.AppPath.Text().back();
  EXPECT_TRUE(last == '/' || last == '\\');
}

}  // namespace
}  // namespace kx
