/*
 * Shared helpers of the printing benchmarks: reading a whole file, the printer settings they print
 * with, and a conversion of a steady_clock duration to seconds.
 */
#pragma once
// Small helpers of the printing benchmarks.
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/settings/shell_settings.h"

namespace kx::bench {

// An unreadable file yields an empty string.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline TShellSettings Printer(const std::string& name) {
  TShellSettings s;
  s.PrtName.Assign(name);
  s.PrtTypeName.Assign("北洋");
  s.PrtPager.Assign("58");
  return s;
}

inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace kx::bench
