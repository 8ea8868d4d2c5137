/*
 * Stores the browser process's program folder in a function-local static and builds the settings
 * record from Config.ini. StartSettings runs the steps in order.
 */
#include "shell_settings.h"

#include <utility>

namespace kx {
namespace {
std::string& AppDirStorage() {
  static std::string dir;
  return dir;
}
}  // namespace

const std::string& AppDir() { return AppDirStorage(); }
void SetAppDir(std::string dir) { AppDirStorage() = std::move(dir); }
std::string ConfigPath() { return AppDir() + std::string(kConfigFileName); }

void LoadSettings(TShellSettings& settings) {
  // Reads the file beside the executable, not through AppDir, so this works even if SetAppDir has
  // not run.
  const std::string dir = ExecutableDir();
  const std::string ini = dir + std::string(kConfigFileName);
  settings.AppPath.Assign(dir);
  settings.PrtName.Assign(ReadIniString(ini, "PrintSet", "PrtName", ""));
  settings.PrtTypeName.Assign(ReadIniString(ini, "PrintSet", "PrtTypeName", ""));
  settings.PrtPager.Assign(ReadIniString(ini, "PrintSet", "PrtPager", ""));
  settings.PageIndex.Assign(ReadIniString(ini, "SysSet", "PageIndex", kDefaultPageIndex));
}

StartOutcome StartSettings(TShellSettings& settings) {
  SetAppDir(ExecutableDir());
  // The guard is taken before loading, so a second instance returns without reading the file or
  // writing the block.
  if (!CreateSharedBlock()) return StartOutcome::AnotherInstance;
  LoadSettings(settings);
  PublishSettings(settings);
  return StartOutcome::Started;
}

}  // namespace kx
