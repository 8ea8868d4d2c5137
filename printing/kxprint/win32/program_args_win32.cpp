// Printer and type names may be Chinese: take the arguments from the wide
// command line rather than through the ANSI code page.
#include <windows.h>
#include <shellapi.h>

#include "../command_line.h"
#include "common/win32/wide_text.h"

namespace kx::kxprint {

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return args;
  for (int i = 1; i < count; ++i) args.push_back(WideToUtf8(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace kx::kxprint
