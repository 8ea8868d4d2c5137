// Start-up time and memory of StoreShell against Chromium in --app mode,
// both showing the diagnostic page, measured in the same run on the same
// virtual display.
//
//   build-bench/bench/shell_startup_bench [rounds]
//
// Each round starts the browser, takes the time until the page's load event
// reaches a local beacon, lets it settle, and sums the proportional set size
// (PSS) of the browser's whole process tree. Prints the median of each.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/functional/shell/local_http_server.h"
#include "tests/functional/shell/virtual_display.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Wait after the load beacon before PSS is taken, so memory allocated shortly after load is
// counted.
constexpr int kSettleMs = 3000;
// Limit on waiting for the beacon; a browser that never reports its load keeps start_ms at -1.
constexpr int kLoadLimitMs = 30000;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The child makes itself a process-group leader so Measure can signal its whole tree with
// kill(-pid); its output is discarded, and if exec fails it exits with 127 and the measurement
// waits out the limit.
pid_t Spawn(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stderr);
    freopen("/dev/null", "w", stdout);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Every process below root (root included).
std::vector<pid_t> Tree(pid_t root) {
  std::map<pid_t, pid_t> parent;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    // Only numeric /proc entries are processes. The command name in stat sits in parentheses and
    // may contain spaces or ')', so parsing starts after the last ')', where the state and then
    // the parent pid follow. A process that exits first yields an empty stat and is skipped.
    const std::string id = entry.path().filename();
    if (id.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadAll(entry.path() / "stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    parent[std::stoi(id)] = ppid;
  }
  std::vector<pid_t> out;
  for (const auto& [pid, ppid] : parent) {
    // Climbs each pid's ancestors until pid 1 or an unknown parent (0); the pid is kept when root
    // is met, and root itself is kept because the walk starts at pid.
    for (pid_t up = pid; up > 1; up = parent.count(up) ? parent[up] : 0)
      if (up == root) {
        out.push_back(pid);
        break;
      }
  }
  return out;
}

double PssMiB(pid_t root) {
  long kib = 0;
  for (pid_t pid : Tree(root)) {
    std::istringstream lines(ReadAll("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("Pss:", 0) == 0) kib += std::atol(line.c_str() + 4);
  }
  return kib / 1024.0;
}

struct Sample {
  double start_ms = -1;
  double pss_mib = 0;
};

Sample Measure(const std::vector<std::string>& args, kx::test::LocalHttpServer& server) {
  // Hits are counted before the spawn, so only a new /loaded request marks this browser's load;
  // the count is polled every 2 ms.
  const int before = server.Hits("/loaded");
  const auto start = Clock::now();
  const pid_t pid = Spawn(args);
  Sample sample;
  while (Clock::now() - start < std::chrono::milliseconds(kLoadLimitMs)) {
    if (server.Hits("/loaded") > before) {
      sample.start_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
    usleep(2000);
  }
  // The settle wait happens even when the load timed out.
  usleep(kSettleMs * 1000);
  sample.pss_mib = PssMiB(pid);
  // SIGTERM first, then up to 100 checks 50 ms apart (5 s), then SIGKILL to the whole process
  // group so helpers that outlive the parent end too; the last waitpid reaps the child.
  kill(pid, SIGTERM);
  for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) usleep(50000);
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  usleep(500000);
  return sample;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // Takes the upper middle value: for 4 values it picks index 2; an empty list gives 0.
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path built(KX_STORESHELL);
  std::string display;
  const pid_t xvfb = kx::test::StartVirtualDisplay("1366x768x24", display);
  if (xvfb < 0) {
    std::fprintf(stderr, "cannot start Xvfb\n");
    return 1;
  }
  setenv("DISPLAY", display.c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);

  // The diagnostic page as shipped, with a beacon at its load event.
  std::string page = ReadAll(built.parent_path() / "KXExtension.html");
  // The beacon goes in before the last </body>; without that tag rfind gives npos and replace
  // throws std::out_of_range.
  page.replace(page.rfind("</body>"), 7,
               "<script>addEventListener('load',function(){fetch('/loaded')})</script></body>");
  kx::test::LocalHttpServer server;
  server.Route("/KXExtension.html", {.content_type = "text/html; charset=utf-8", .body = page, .extra_headers = ""});
  server.Route("/loaded", {.content_type = "text/plain", .body = "ok", .extra_headers = ""});
  const std::string url = server.Url("/KXExtension.html");

  char pattern[] = "/tmp/kx-bench-XXXXXX";
  // The program runs from a scratch copy, so its Config.ini can point at the local server without
  // changing the built folder.
  const fs::path scratch = mkdtemp(pattern);
  const fs::path program = scratch / "program";
  fs::create_directories(program);
  fs::copy_file(built, program / "StoreShell");
  fs::copy_file(built.parent_path() / "KXExtension.html", program / "KXExtension.html");
  if (fs::exists(built.parent_path() / "webext"))
    fs::copy(built.parent_path() / "webext", program / "webext", fs::copy_options::recursive);
  // StoreShell's home page is the served page, the same URL Chromium opens with --app.
  std::ofstream(program / "Config.ini") << "[SysSet]\nPageIndex=" << url << "\n";

  const std::vector<std::string> shell{(program / "StoreShell").string()};
  const std::vector<std::string> chromium{"chromium",
                                          "--app=" + url,
                                          "--user-data-dir=" + (scratch / "chromium").string(),
                                          "--no-first-run",
                                          "--no-default-browser-check",
                                          "--disable-gpu",
                                          "--no-sandbox",  // runs as root here
                                          "--password-store=basic",
                                          "--lang=zh-CN"};
  std::vector<double> shell_ms, shell_mib, chrome_ms, chrome_mib;
  for (int round = 0; round < rounds; ++round) {
    // The shell and Chromium run back to back in each round.
    const Sample s = Measure(shell, server);
    const Sample c = Measure(chromium, server);
    std::printf("round %d: StoreShell %.0f ms %.0f MiB | Chromium %.0f ms %.0f MiB\n", round + 1, s.start_ms,
                s.pss_mib, c.start_ms, c.pss_mib);
    std::fflush(stdout);
    // A round in which a browser never loaded prints -1 ms for it and adds nothing to its medians.
    if (s.start_ms >= 0) shell_ms.push_back(s.start_ms), shell_mib.push_back(s.pss_mib);
    if (c.start_ms >= 0) chrome_ms.push_back(c.start_ms), chrome_mib.push_back(c.pss_mib);
  }
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  fs::remove_all(scratch);

  const double sm = Median(shell_ms), cm = Median(chrome_ms), sp = Median(shell_mib), cp = Median(chrome_mib);
  std::printf("\nmedian of %d rounds       start-up to load   PSS of all processes\n", rounds);
  std::printf("StoreShell (WebKitGTK)   %8.0f ms        %8.0f MiB\n", sm, sp);
  std::printf("Chromium --app           %8.0f ms        %8.0f MiB\n", cm, cp);
  // Ratios are printed only when Chromium gave values: 600 ms against 1200 ms prints 0.50.
  if (cm > 0 && cp > 0)
    std::printf("ratio shell/chromium     %8.2f           %8.2f   (goals: < 1.00 and <= 0.70)\n", sm / cm, sp / cp);
  // Exits with 1 when either browser never loaded in any round.
  return shell_ms.empty() || chrome_ms.empty() ? 1 : 0;
}
