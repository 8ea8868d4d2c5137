// The work folder lies in the user's local application data, whose access
// rights the system limits to that user; the folders created below inherit
// them.
#include <windows.h>

#include "../card_functions.h"
#include "card_system_calls.h"
#include "common/win32/wide_text.h"

namespace kx {
namespace {

// GetEnvironmentVariableW answers the size it needs when the buffer is too small. A value longer
// than MAX_PATH is therefore treated like an unset variable, and the answer is empty.
std::wstring LocalAppData() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return {};
  return std::wstring(buffer, n);
}

bool Create(const std::wstring& path, std::string& error_text) {
  // A folder that already exists counts as success, so entering the folder again on later calls
  // works. GetLastError is read straight after the call, before anything else can change it.
  if (sys::CardSystemCalls().CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
    return true;
  }
  error_text = "cannot create " + WideToUtf8(path) + " (error " + std::to_string(GetLastError()) + ")";
  return false;
}

}  // namespace

// Only computes the path; nothing is created. The answer is empty when LOCALAPPDATA is
// unavailable.
std::string CardWorkFolderPath() {
  const std::wstring base = LocalAppData();
  return base.empty() ? std::string() : WideToUtf8(base + L"\\StoreShell\\cards");
}

bool EnterCardWorkFolder(std::string& error_text) {
  error_text.clear();
  const std::wstring base = LocalAppData();
  if (base.empty()) {
    error_text = "no folder for the card readers' work files: LOCALAPPDATA is not set";
    return false;
  }
  const std::wstring shell = base + L"\\StoreShell";
  const std::wstring path = shell + L"\\cards";
  // StoreShell must exist first because CreateDirectoryW creates only the last level of a path.
  if (!Create(shell, error_text) || !Create(path, error_text)) return false;
  // The current directory belongs to the whole process, so relative file names used afterwards
  // resolve inside this folder.
  if (!sys::CardSystemCalls().SetCurrentDirectoryW(path.c_str())) {
    error_text = "cannot enter " + WideToUtf8(path) + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return true;
}

}  // namespace kx
