/*
 * Returns the running executable's folder, with its trailing slash, by reading /proc/self/exe.
 */
#include <unistd.h>

#include <string>

#include "../shell_settings.h"

namespace kx {

std::string ExecutableDir() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  // If the link cannot be read, falls back to the current directory.
  if (n <= 0) return "./";
  path.resize(static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace kx
