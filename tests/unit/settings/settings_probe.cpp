// A small program that uses the settings store the way the shell's processes
// do, so that tests can run several instances, kill them and look at what
// they leave behind.
//   start             run the start-up steps; prints "ready" and waits
//   publish           take the block, publish a fixed record, print "ready", wait
//   read              print the block's slots, one "Field=value" a line
//   write-loop PATH   write alternating values to PATH until killed
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "shell/settings/shell_settings.h"

using namespace kx;

namespace {

void WaitForever() {
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

TShellSettings FixedRecord() {
  TShellSettings s;
  s.PrtName.Assign(std::string(255, 'N'));  // a full slot
  s.PrtTypeName.Assign("\xE6\x80\x9D\xE6\xA0\xBC");
  s.PrtPager.Assign("80");
  s.PageIndex.Assign("https://never.shared.example/");
  s.AppPath.Assign("/opt/kx/");
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "start") {
    TShellSettings settings;
    if (StartSettings(settings) == StartOutcome::AnotherInstance) return 0;  // silently, as the shell does
    std::printf("ready\n");
    WaitForever();
  }
  if (cmd == "publish") {
    if (!CreateSharedBlock()) return 2;
    PublishSettings(FixedRecord());
    std::printf("ready\n");
    WaitForever();
  }
  if (cmd == "read") {
    TShellSettings s;
    s.PageIndex.Assign("untouched");
    if (!ReadSharedBlock(s)) return 3;
    std::printf("PrtName=%s\nPrtTypeName=%s\nPrtPager=%s\nPageIndex=%s\nAppPath=%s\n", s.PrtName.Text().c_str(),
                s.PrtTypeName.Text().c_str(), s.PrtPager.Text().c_str(), s.PageIndex.Text().c_str(),
                s.AppPath.Text().c_str());
    return 0;
  }
  if (cmd == "write-loop" && argc > 2) {
    // Values long enough that a torn write would show.
    const std::string values[] = {std::string(4000, 'o'), std::string(6000, 'n')};
    for (unsigned i = 0;; ++i) {
      if (!WriteIniString(argv[2], "SysSet", "PageIndex", values[i % 2])) return 4;
      if (i == 0) {
        std::printf("ready\n");
        std::fflush(stdout);
      }
    }
  }
  std::fprintf(stderr, "usage: kx_settings_probe start|publish|read|write-loop PATH\n");
  return 64;
}
