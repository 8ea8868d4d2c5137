#pragma once
// The settings store: Config.ini beside the executable, the settings record
// loaded from it, and the shared settings block through which the browser
// process publishes the printer settings and the program folder to the
// render processes. Used by both.
#include <cstddef>
#include <string>
#include <string_view>

#include "short_text.h"

namespace kx {

struct TShellSettings {
  ShortText PrtName;      // PrintSet/PrtName: printer that prints receipts
  ShortText PrtTypeName;  // PrintSet/PrtTypeName: printer type name
  ShortText PrtPager;     // PrintSet/PrtPager: paper width in mm ("58", "76", "80")
  ShortText PageIndex;    // SysSet/PageIndex: home page address
  ShortText AppPath;      // program folder, ending in a path delimiter
};
static_assert(sizeof(TShellSettings) == 1280, "the record is five 256-byte slots");

inline constexpr std::size_t kSharedBlockSize = 1280;
inline constexpr std::string_view kDefaultPageIndex = "file:///KXExtension.html";
inline constexpr std::string_view kConfigFileName = "Config.ini";

// Outcome of an operation that can fail, with the operator's message.
struct Result {
  bool ok = true;
  std::string message;
  explicit operator bool() const { return ok; }
  static Result Ok() { return {}; }
  static Result Fail(std::string m) { return {false, std::move(m)}; }
};

// --- Config.ini -----------------------------------------------------------
std::string ReadIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view default_value);
// Fails with "Unable to write to <path>"; the file is then left as it was.
Result WriteIniString(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view value);

// --- Program folder -------------------------------------------------------
// Folder of the running executable, ending in a path delimiter.
std::string ExecutableDir();
// AppDir of the browser process, set by StartSettings.
const std::string& AppDir();
void SetAppDir(std::string dir);
std::string ConfigPath();  // AppDir() + "Config.ini"

// --- Settings record ------------------------------------------------------
void LoadSettings(TShellSettings& settings);

// --- Shared settings block ------------------------------------------------
// The block's name: session-local, so each login has its own.
std::string SharedBlockName();
// Render processes are told the name by the browser process.
void UseSharedBlockName(std::string name);

// Creates the block, or takes over a stale one, and keeps it for the life of
// this instance. False, and nothing kept, while another instance holds it.
bool CreateSharedBlock();
// Copies slots 0, 1, 2 and 4 into the kept block; false when there is none.
bool PublishSettings(const TShellSettings& settings);
// Copies slots 0, 1, 2 and 4 of the block into the record (slot 3 is left as
// it was). False, and the record untouched, when the block cannot be read.
bool ReadSharedBlock(TShellSettings& settings);
void CloseSharedBlock();

// --- Start-up of the browser process ---------------------------------------
// Sets AppDir, takes the single-instance guard, loads and publishes the
// settings. AnotherInstance means the caller ends the process with code 0.
enum class StartOutcome { Started, AnotherInstance };
StartOutcome StartSettings(TShellSettings& settings);

}  // namespace kx
