// The shared settings block on Windows: a paging-file mapping named
// "KXBrowserMap" in the session namespace, so each logon has its own.
#include <windows.h>

#include <cstring>

#include "../shared_block_layout.h"
#include "../shell_settings.h"
#include "common/win32/wide_text.h"

namespace kx {
namespace {

// Handles of the mapping this process created; the view is mapped only on the first publish, and
// both stay open until CloseSharedBlock.
struct Owned {
  HANDLE mapping = nullptr;
  unsigned char* view = nullptr;
};

Owned& Kept() {
  static Owned owned;
  return owned;
}

// Empty means the default mapping name; the name is read at each create or read call, so
// UseSharedBlockName must come before those calls.
std::string& NameOverride() {
  static std::string name;
  return name;
}

}  // namespace

std::string SharedBlockName() { return NameOverride().empty() ? "KXBrowserMap" : NameOverride(); }

void UseSharedBlockName(std::string name) { NameOverride() = std::move(name); }

bool CreateSharedBlock() {
  Owned& kept = Kept();
  // Only one mapping per process; a second call fails and leaves the first untouched.
  if (kept.mapping) return false;
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(kSharedBlockSize), Utf8ToWide(SharedBlockName()).c_str());
  if (!mapping) return false;
  // Another holder already created a mapping of this name, so this call refuses to share it and
  // closes the extra handle.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mapping);
    return false;
  }
  kept.mapping = mapping;
  return true;
}

bool PublishSettings(const TShellSettings& settings) {
  Owned& kept = Kept();
  if (!kept.mapping) return false;
  if (!kept.view) {
    kept.view = static_cast<unsigned char*>(MapViewOfFile(kept.mapping, FILE_MAP_WRITE, 0, 0, kSharedBlockSize));
    if (!kept.view) return false;
  }
  block::WriteSlots(kept.view, settings);
  return true;
}

// Readers open the mapping by name read-only, copy the slots out and release both handles before
// returning, so nothing is kept between calls.
bool ReadSharedBlock(TShellSettings& settings) {
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, Utf8ToWide(SharedBlockName()).c_str());
  if (!mapping) return false;
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kSharedBlockSize);
  if (!view) {
    CloseHandle(mapping);
    return false;
  }
  block::ReadSlots(static_cast<const unsigned char*>(view), settings);
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  return true;
}

void CloseSharedBlock() {
  Owned& kept = Kept();
  if (kept.view) UnmapViewOfFile(kept.view);
  if (kept.mapping) CloseHandle(kept.mapping);
  // Resetting the handles lets a later CreateSharedBlock succeed again.
  kept = Owned{};
}

}  // namespace kx
