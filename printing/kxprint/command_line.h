#pragma once
// The command line of kxprint, the technicians' print tool.
#include <optional>
#include <string>
#include <vector>

namespace kx::kxprint {

struct Options {
  bool list = false;
  bool help = false;
  std::string printer;
  std::string type;
  std::string paper;
  std::string job_file;  // "-" reads standard input
};

inline constexpr const char* kUsage =
    "usage: kxprint --printer NAME [--type TYPE] [--paper WIDTH] JOBFILE\n"
    "       kxprint --list\n"
    "Prints a receipt job (the JSON text pages pass to PosPrint; JOBFILE '-'\n"
    "reads standard input) and writes the answer text. --list shows the\n"
    "printers. The exit code is 0 only when the job was handed to the queue.\n";

// Reads the arguments (without the program name). On a mistake returns
// nullopt and sets `error` to a message for the user.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// The program's arguments as UTF-8, without the program name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace kx::kxprint
