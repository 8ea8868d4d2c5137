// The StoreShell executable as the operator starts it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "local_http_server.h"
#include "shell_test_support.h"
#include "tests/unit/settings/process_runner.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace kx::test {
namespace {

// Polls done every 20 ms without pumping any loop, since StoreShell runs as a separate process
// here. Returns false once the limit has passed.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    usleep(20000);
  }
  return true;
}

// The shared block of this session, as the settings store names it.
std::string SharedBlockFile() {
  // The name is built from the user id and DISPLAY, with each ':' turned into '_'. For uid 1000
  // and DISPLAY ':5' it is /dev/shm/KXBrowserMap.1000._5. DISPLAY must be set for this to work.
  std::string display = std::getenv("DISPLAY");
  for (char& c : display)
    if (c == ':') c = '_';
  return "/dev/shm/KXBrowserMap." + std::to_string(getuid()) + "." + display;
}

// Starting from an unrelated folder checks that the shell writes nothing there and creates its cef
// folders in the program folder. A second start then exits 0 silently, without loading the home
// page again or touching the first instance.
TEST(Program, StartsOnceFromAnyFolderAndASecondStartLeavesTheFirstAlone) {
  LocalHttpServer server;
  server.Route("/home", HtmlReply("<!DOCTYPE html><title>home</title>home"));
  WriteConfig("[SysSet]\nPageIndex=" + server.Url("/home") + "\n");
  const std::string elsewhere = ProgramDir() + "elsewhere";
  const std::string here = fs::current_path();
  // Switched only around the start and restored right after, so the test itself keeps its own
  // folder.
  fs::current_path(elsewhere);
  Child first({ProgramDir() + "StoreShell"});
  fs::current_path(here);

  ASSERT_TRUE(WaitFor([&] { return server.Hits("/home") == 1; }, 20s));
  EXPECT_TRUE(fs::exists(SharedBlockFile()));
  EXPECT_TRUE(fs::is_directory(ProgramDir() + "cef/cache"));
  EXPECT_TRUE(fs::is_directory(ProgramDir() + "cef/User Data"));
  EXPECT_TRUE(fs::is_empty(elsewhere));

  fs::current_path(elsewhere);
  const auto [code, output] = RunToEnd({ProgramDir() + "StoreShell"});
  fs::current_path(here);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(output, "");
  // Gives the second start half a second to disturb the first one, if it were going to.
  usleep(500000);
  // kill with signal 0 sends nothing and only checks that the process exists.
  EXPECT_EQ(kill(first.pid(), 0), 0);  // the first still runs
  EXPECT_EQ(server.Hits("/home"), 1);
  EXPECT_TRUE(fs::exists(SharedBlockFile()));

  first.Kill(SIGTERM);  // an orderly stop: no question, block released
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_FALSE(fs::exists(SharedBlockFile()));
}

// The home page sets a cookie and sends a first visit to /login, while a visit that already has
// the cookie goes to /known. Reaching /known on the second start therefore shows the cookie
// survived the restart.
TEST(Program, KeepsThePagesCookiesFromOneStartToTheNext) {
  LocalHttpServer server;
  server.Route("/home", HtmlReply("<!DOCTYPE html><title>home</title><script>"
                                  "if (document.cookie.includes('member=42')) location.replace('/known');"
                                  "else { document.cookie = 'member=42; max-age=3600; path=/';"
                                  "       location.replace('/login'); }"
                                  "</script>"));
  server.Route("/login", HtmlReply("<!DOCTYPE html><title>login</title>"));
  server.Route("/known", HtmlReply("<!DOCTYPE html><title>known</title>"));
  WriteConfig("[SysSet]\nPageIndex=" + server.Url("/home") + "\n");
  {
    Child shell({ProgramDir() + "StoreShell"});
    ASSERT_TRUE(WaitFor([&] { return server.Hits("/login") == 1; }, 20s));
    // The engine stores cookies as they change, in an SQLite file and its log.
    const std::string store = ProgramDir() + "cef/User Data/cookies.sqlite";
    EXPECT_TRUE(WaitFor(
        [&] {
          for (const std::string& file : {store, store + "-wal"})
            if (fs::exists(file) && ReadFile(file).find("member") != std::string::npos) return true;
          return false;
        },
        10s));
    // Stopped only after the cookie has been written to disk.
    shell.Kill(SIGTERM);
    EXPECT_EQ(shell.Wait(), 0);
  }
  Child shell({ProgramDir() + "StoreShell"});
  EXPECT_TRUE(WaitFor([&] { return server.Hits("/known") == 1; }, 20s));
  EXPECT_EQ(server.Hits("/login"), 1);
  shell.Kill(SIGTERM);
  EXPECT_EQ(shell.Wait(), 0);
}

TEST(Program, ShowsTheBundledDiagnosticPageAndSavesAScreenshot) {
  WriteConfig("");  // a fresh install: no home page set
  const std::string shot = ProgramDir() + "shot.png";
  Child shell({ProgramDir() + "StoreShell", "--screenshot=" + shot});
  ASSERT_TRUE(WaitFor([&] { return fs::exists(shot); }, 30s));
  const std::string png = ReadFile(shot);
  // The fixed eight-byte signature that starts every PNG file.
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_GT(png.size(), 5000u);  // a drawn page, not an empty window
  shell.Kill(SIGTERM);
  EXPECT_EQ(shell.Wait(), 0);
}

TEST(Program, WithoutADisplayFailsAndLeavesNothingBehind) {
  const auto [code, output] =
      RunToEnd({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", ProgramDir() + "StoreShell"});
  // Fails with exit code 1 and leaves no shared block under the console session name.
  EXPECT_EQ(code, 1);
  // Without a display the session is named "console" (the harness clears
  // XDG_SESSION_ID).
  EXPECT_FALSE(fs::exists("/dev/shm/KXBrowserMap." + std::to_string(getuid()) + ".console"));
}

TEST(Program, RefusesAnUnknownSwitch) {
  const auto [code, output] = RunToEnd({ProgramDir() + "StoreShell", "--no-such-switch"});
  // Exits with code 2 on an unknown switch and creates no shared block.
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(fs::exists(SharedBlockFile()));
}

}  // namespace
}  // namespace kx::test
