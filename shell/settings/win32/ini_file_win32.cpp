// Config.ini on Windows goes through the system's profile-string functions,
// which keep the file in the ANSI code page unless it already is UTF-16.
#include <windows.h>

#include <string>

#include "../shell_settings.h"
#include "common/win32/wide_text.h"

namespace kx {

std::string ReadIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view default_value) {
  const std::wstring wpath = Utf8ToWide(path), wsection = Utf8ToWide(section), wkey = Utf8ToWide(key),
                     wdefault = Utf8ToWide(default_value);
  std::wstring buffer(4096, L'\0');
  for (;;) {
    const DWORD n = GetPrivateProfileStringW(wsection.c_str(), wkey.c_str(), wdefault.c_str(), buffer.data(),
                                             static_cast<DWORD>(buffer.size()), wpath.c_str());
    if (n + 1 < buffer.size() || buffer.size() >= (1u << 20)) {
      buffer.resize(n);
      return WideToUtf8(buffer);
    }
    buffer.resize(buffer.size() * 4);
  }
}

Result WriteIniString(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view value) {
  const Result failed = Result::Fail("Unable to write to " + path);
  // A line break would smuggle further keys or sections into the file.
  for (std::string_view s : {section, key, value})
    if (s.find_first_of("\r\n") != std::string_view::npos) return failed;
  if (!WritePrivateProfileStringW(Utf8ToWide(section).c_str(), Utf8ToWide(key).c_str(), Utf8ToWide(value).c_str(),
                                  Utf8ToWide(path).c_str()))
    return failed;
  return Result::Ok();
}

}  // namespace kx
