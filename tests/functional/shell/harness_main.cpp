// The functional test program runs each test in a program folder and on a
// display of its own: started plainly, it copies itself, StoreShell and the
// shipped files into a scratch program folder, starts Xvfb on a free
// display, runs that copy with the same arguments, and cleans up after it.
// The shell finds Config.ini, its engine folders and the shared block's name
// from there, so tests running side by side never meet.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "virtual_display.h"

namespace fs = std::filesystem;

namespace {

constexpr char kFolderVar[] = "KX_FT_PROGRAM_DIR";
constexpr int kTestLimitMs = 100000;

std::string MakeScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "kx-shell-ft-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

void CopyProgram(const fs::path& to) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  fs::copy_file(self, to / "shell_functional_test");
  fs::copy_file(KX_STORESHELL, to / "StoreShell");
  const fs::path built = fs::path(KX_STORESHELL).parent_path();
  fs::copy_file(built / "KXExtension.html", to / "KXExtension.html");
  if (fs::exists(built / "webext")) fs::copy(built / "webext", to / "webext", fs::copy_options::recursive);
  fs::create_directories(to / "home");
  fs::create_directories(to / "elsewhere");
}

int RunInScratch(int argc, char** argv) {
  const std::string folder = MakeScratchFolder();
  if (folder.empty()) return 1;
  CopyProgram(folder);
  std::string display;
  const pid_t xvfb = kx::test::StartVirtualDisplay("1280x800x24", display);
  if (xvfb < 0) {
    fs::remove_all(folder);
    std::fprintf(stderr, "cannot start Xvfb\n");
    return 1;
  }
  const std::string home = folder + "/home";
  setenv(kFolderVar, folder.c_str(), 1);
  setenv("DISPLAY", display.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  setenv("XDG_DOWNLOAD_DIR", (home + "/Downloads").c_str(), 1);
  unsetenv("XDG_SESSION_ID");
  unsetenv("WAYLAND_DISPLAY");
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GTK_A11Y", "none", 1);
  const std::string copy = folder + "/shell_functional_test";
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);  // the test and every process it starts, to end them together
    argv[0] = const_cast<char*>(copy.c_str());
    execv(copy.c_str(), argv);
    _exit(127);
  }
  // Bounded: a test that hangs is ended with everything it started.
  int status = 0;
  for (int waited_ms = 0;; waited_ms += 50) {
    if (waitpid(child, &status, WNOHANG) == child) break;
    if (waited_ms > kTestLimitMs) {
      std::fprintf(stderr, "test still running after %d s: ended\n", kTestLimitMs / 1000);
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    usleep(50000);
  }
  kill(-child, SIGKILL);  // whatever the test left behind
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  fs::remove_all(folder);
  (void)argc;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

bool OnlyListing(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv(kFolderVar) && !OnlyListing(argc, argv)) return RunInScratch(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
