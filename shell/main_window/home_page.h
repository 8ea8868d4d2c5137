#pragma once
// The home page address the browser loads, and the page shown when the
// page's process keeps dying.
#include <chrono>
#include <deque>
#include <string>

namespace kx {

// The default home page names KXExtension.html at the file system's root,
// which a fresh install does not have; the page shipped in the program
// folder is shown instead. Any other address is loaded as given.
std::string ResolveHomePage(const std::string& page_index, const std::string& app_dir);

// A local page that says the page stopped and offers to load home_url again.
std::string CrashPageHtml(const std::string& home_url);

// Counts the page process's deaths; after too many within a minute the
// window stops reloading and shows the crash page.
class CrashCounter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kLimit = 3;
  static constexpr std::chrono::seconds kWindow{60};

  // Records one death; true when it is the kLimit-th within kWindow. The
  // count then starts again, so that a retry gets a fresh chance.
  bool RecordAndCheckLimit(Clock::time_point now);

 private:
  std::deque<Clock::time_point> deaths_;
};

}  // namespace kx
