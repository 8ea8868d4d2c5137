/*
 * Turns the argument list into Options in one pass, then checks the combination. Options may come
 * in any order, and a later --printer, --type or --paper replaces an earlier one. --help skips
 * every check, --list forbids a printer and job files, and printing needs a printer and exactly
 * one job file.
 */
#include "command_line.h"

namespace kx::kxprint {

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Options options;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string* value = nullptr;
    if (arg == "--list") {
      options.list = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--printer") {
      value = &options.printer;
    } else if (arg == "--type") {
      value = &options.type;
    } else if (arg == "--paper") {
      value = &options.paper;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      error = "unknown option " + arg;
      return std::nullopt;
    } else {
      files.push_back(arg);
    }
    if (value) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      *value = args[++i];
    }
  }
  if (options.help) return options;
  if (options.list) {
    if (!files.empty() || !options.printer.empty()) {
      error = "--list takes no printer and no job file";
      return std::nullopt;
    }
    return options;
  }
  if (options.printer.empty()) {
    error = "--printer NAME is required";
    return std::nullopt;
  }
  if (files.size() != 1) {
    error = files.empty() ? "a job file is required ('-' for standard input)" : "only one job file is allowed";
    return std::nullopt;
  }
  options.job_file = files.front();
  return options;
}

}  // namespace kx::kxprint
