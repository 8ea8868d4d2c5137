#pragma once
// The program's own switches. The menu of the main window stays hidden, so
// its operator commands are reached here:
//   --print-settings     open the print settings dialog once the window shows
//   --home-page          open the home page command's input box
//   --screenshot=FILE    save a PNG of the window once the home page has loaded
#include <string>

namespace kx {

struct CommandLine {
  bool print_settings = false;
  bool home_page = false;
  std::string screenshot;
  std::string unknown;  // the first switch not understood
};

CommandLine ParseCommandLine(int argc, char** argv);

}  // namespace kx
