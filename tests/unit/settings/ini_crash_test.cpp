// A writer killed at any moment leaves Config.ini with the old or the new
// value, never a broken file.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "process_runner.h"
#include "shell/settings/shell_settings.h"
#include "test_files.h"

namespace kx {
namespace {

// Twenty-five times a probe rewrites PageIndex in a loop and is killed at a random moment; the
// file must then hold one whole value, and the line in the other section must never be lost.
TEST(IniCrash, KilledWriterLeavesOldOrNewValue) {
  test::ScratchDir dir;
  const std::string path = dir.file("Config.ini");
  test::WriteBytes(path, "[PrintSet]\r\nPrtName=POS58\r\n[SysSet]\r\nPageIndex=" + std::string(4000, 'o') + "\r\n");
  const std::string old_value(4000, 'o'), new_value(6000, 'n');
  // A fixed seed gives the same delays on every run, so a failing round can be reproduced.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delay_us(0, 20000);
  for (int round = 0; round < 25; ++round) {
    test::Child writer({KX_SETTINGS_PROBE, "write-loop", path});
    // The probe prints "ready" only after its first write has finished, so each kill falls
    // somewhere in a later write.
    ASSERT_EQ(writer.ReadLine(), "ready");
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    writer.Kill(SIGKILL);
    writer.Wait();
    const std::string value = ReadIniString(path, "SysSet", "PageIndex", "<missing>");
    // Comparing the full 4000- or 6000-byte value catches a file cut off partway through.
    ASSERT_TRUE(value == old_value || value == new_value) << "round " << round << ": " << value.size() << " bytes";
    ASSERT_EQ(ReadIniString(path, "PrintSet", "PrtName", ""), "POS58");
  }
}

}  // namespace
}  // namespace kx
