// The private work folder of the ID card reader's files (Linux).
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "card_counter.h"
#include "cards/card_functions.h"
#include "cards/posix/card_system_calls.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Points XDG_RUNTIME_DIR at a scratch run folder with mode 0700, and XDG_CACHE_HOME at a cache
// folder that does not exist yet. TearDown restores the real system calls, the current folder and
// both variables.
class WorkFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_folder_ = fs::current_path();
    Remember("XDG_RUNTIME_DIR", runtime_);
    Remember("XDG_CACHE_HOME", cache_);
    fs::create_directory(root() / "run");
    // The replace option sets exactly owner_all, whatever the umask left.
    fs::permissions(root() / "run", fs::perms::owner_all, fs::perm_options::replace);
    test::SetEnvironment("XDG_RUNTIME_DIR", (root() / "run").c_str());
    test::SetEnvironment("XDG_CACHE_HOME", (root() / "cache").c_str());
  }
  void TearDown() override {
    sys::CardSystemCalls() = sys::RealCardSystemCalls();
    // EnterCardWorkFolder changes the process-wide current folder, so it is put back for later
    // tests.
    fs::current_path(previous_folder_);
    // A variable that was unset, or set to an empty text, before the test ends up unset.
    test::SetEnvironment("XDG_RUNTIME_DIR", runtime_.empty() ? nullptr : runtime_.c_str());
    test::SetEnvironment("XDG_CACHE_HOME", cache_.empty() ? nullptr : cache_.c_str());
  }
  static void Remember(const char* name, std::string& into) {
    const char* value = getenv(name);
    into = value ? value : "";
  }
  const fs::path& root() const { return scratch_.path(); }
  static mode_t Mode(const fs::path& path) {
    struct stat st {};
    // lstat reports a link as itself rather than its target. Its result is ignored, so a missing
    // path gives the zeroed mode 0.
    lstat(path.c_str(), &st);
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type bits, so the
    // result compares directly with 0700.
    return st.st_mode & 07777;
  }
  bool Enter() { return EnterCardWorkFolder(error_); }

  std::string error_;
  fs::path previous_folder_;

 private:
  test::ScratchFolder scratch_;
  std::string runtime_, cache_;
};

TEST_F(WorkFolder, IsCreatedPrivateUnderTheRuntimeFolderAndEntered) {
  ASSERT_TRUE(Enter()) << error_;
  EXPECT_EQ(error_, "");
  const fs::path expected = root() / "run" / "storeshell-cards";
  EXPECT_EQ(CardWorkFolderPath(), expected.string());
  EXPECT_EQ(fs::current_path(), expected);
  EXPECT_EQ(Mode(expected), 0700u);
}

TEST_F(WorkFolder, ExistingFolderWithWiderRightsIsMadePrivateAndKeepsItsFiles) {
  const fs::path folder = root() / "run" / "storeshell-cards";
  fs::create_directory(folder);
  // The folder starts wider than private, and Enter must narrow it to 0700 without emptying it.
  chmod(folder.c_str(), 0777);
  test::WriteWholeFile(folder / "wz.txt", "kept");
  ASSERT_TRUE(Enter()) << error_;
  EXPECT_EQ(Mode(folder), 0700u);
  // The relative path is read from the folder Enter moved into.
  EXPECT_EQ(test::ReadWholeFile("wz.txt"), "kept");
}

TEST_F(WorkFolder, WithoutAUsableRuntimeFolderTheCacheFolderIsUsed) {
  // The runtime variable is tried unset, relative and pointing nowhere. Each case falls back to
  // the cache folder, which the first pass creates and later passes reuse.
  for (const char* runtime : {static_cast<const char*>(nullptr), "relative/run", "/nonexistent-kx-runtime"}) {
    test::SetEnvironment("XDG_RUNTIME_DIR", runtime);
    ASSERT_TRUE(Enter()) << error_;
    EXPECT_EQ(fs::current_path(), root() / "cache" / "storeshell-cards");
    EXPECT_EQ(Mode(root() / "cache" / "storeshell-cards"), 0700u);
  }
}

TEST_F(WorkFolder, LinkInPlaceOfTheFolderIsRefusedAndTheCurrentFolderKept) {
  fs::create_directory(root() / "elsewhere");
  // The link points at a real folder, but Enter must still refuse it.
  fs::create_directory_symlink(root() / "elsewhere", root() / "run" / "storeshell-cards");
  EXPECT_FALSE(Enter());
  EXPECT_NE(error_.find("storeshell-cards"), std::string::npos) << error_;
  EXPECT_EQ(fs::current_path(), previous_folder_);
}

TEST_F(WorkFolder, FileInPlaceOfTheFolderIsRefused) {
  test::WriteWholeFile(root() / "run" / "storeshell-cards", "x");
  EXPECT_FALSE(Enter());
  EXPECT_EQ(fs::current_path(), previous_folder_);
}

TEST_F(WorkFolder, FolderOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
  const fs::path folder = root() / "run" / "storeshell-cards";
  fs::create_directory(folder);
  // The new owner id only needs to differ from the caller's, and changing it requires root.
  ASSERT_EQ(chown(folder.c_str(), 4242, 4242), 0);
  EXPECT_FALSE(Enter());
  EXPECT_NE(error_.find("another user"), std::string::npos) << error_;
  EXPECT_EQ(fs::current_path(), previous_folder_);
}

TEST_F(WorkFolder, SystemCallFailuresAreReportedAndLeaveTheCurrentFolder) {
  // Each row replaces one system call with one that sets errno and returns -1.
  const struct {
    const char* name;
    void (*fail)(sys::CardCalls&);
  } rows[] = {
      {"mkdir", [](sys::CardCalls& c) { c.mkdir = [](const char*, mode_t) { return errno = EACCES, -1; }; }},
      {"fchmod", [](sys::CardCalls& c) { c.fchmod = [](int, mode_t) { return errno = EPERM, -1; }; }},
      {"fchdir", [](sys::CardCalls& c) { c.fchdir = [](int) { return errno = EACCES, -1; }; }},
  };
  for (const auto& row : rows) {
    // Every row starts from an existing folder with mode 0755, so fchmod and fchdir are reached
    // with work to do.
    fs::remove_all(root() / "run" / "storeshell-cards");
    fs::create_directory(root() / "run" / "storeshell-cards");
    chmod((root() / "run" / "storeshell-cards").c_str(), 0755);
    sys::CardSystemCalls() = sys::RealCardSystemCalls();
    row.fail(sys::CardSystemCalls());
    // For the mkdir row the folder is removed, so mkdir is actually called.
    if (std::string(row.name) == "mkdir") fs::remove_all(root() / "run" / "storeshell-cards");
    EXPECT_FALSE(Enter()) << row.name;
    // The error text must carry the strerror text of the injected errno: EPERM for fchmod, EACCES
    // for the other two.
    EXPECT_NE(error_.find(strerror(row.name == std::string("fchmod") ? EPERM : EACCES)), std::string::npos)
        << row.name << ": " << error_;
    EXPECT_EQ(fs::current_path(), previous_folder_) << row.name;
  }
}

TEST_F(WorkFolder, NoHomeAndNoRuntimeFolderIsAnError) {
  std::string home = getenv("HOME") ? getenv("HOME") : "";
  // With no runtime folder, no cache folder and no HOME, there is no base folder, and the stored
  // path is left empty.
  test::SetEnvironment("XDG_RUNTIME_DIR", nullptr);
  test::SetEnvironment("XDG_CACHE_HOME", nullptr);
  test::SetEnvironment("HOME", nullptr);
  EXPECT_FALSE(Enter());
  EXPECT_EQ(CardWorkFolderPath(), "");
  test::SetEnvironment("HOME", home.empty() ? nullptr : home.c_str());
  EXPECT_NE(error_, "");
}

}  // namespace
}  // namespace kx
