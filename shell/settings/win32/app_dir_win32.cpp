/*
 * Returns the running executable's folder in UTF-8, ending in its separator, doubling the wide
 * buffer until the whole path fits and answering ".\\" when the system call fails.
 */
#include <windows.h>

#include <string>

#include "../shell_settings.h"
#include "common/win32/wide_text.h"

namespace kx {

std::string ExecutableDir() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return ".\\";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return WideToUtf8(path.substr(0, path.find_last_of(L"\\/") + 1));
}

}  // namespace kx
