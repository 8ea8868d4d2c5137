// Config.ini comes from outside: any text must parse and edit without harm.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/settings/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::string line;
  // Splits on '\n' only, keeping any '\r', and pushes the last piece too, so empty input gives one
  // empty line.
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  lines.push_back(line);
  kx::ini::FindValue(lines, "PrintSet", "PrtName");
  const auto edit = kx::ini::PlanWrite(lines, "SysSet", "PageIndex", "file:///KXExtension.html");
  // The planned edit must have an index no greater than the line count and at least one line to
  // write.
  if (edit.index > lines.size() || edit.lines.empty()) __builtin_trap();
  return 0;
}
