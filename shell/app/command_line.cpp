/*
 * Reads the shell's flags from argv, skipping the program name. Flags may repeat, and a later
 * --screenshot= value replaces an earlier one. Only the first unrecognised argument is kept, and
 * an empty --screenshot= counts as one.
 */
#include "command_line.h"

#include <string_view>

namespace kx {

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  constexpr std::string_view kScreenshot = "--screenshot=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--print-settings") line.print_settings = true;
    else if (arg == "--home-page") line.home_page = true;
    else if (arg.starts_with(kScreenshot) && arg.size() > kScreenshot.size())
      line.screenshot = std::string(arg.substr(kScreenshot.size()));
    else if (line.unknown.empty()) line.unknown = std::string(arg);
  }
  return line;
}

}  // namespace kx
