#pragma once
// The system calls of the card readers, reached through one table so that a
// test can make any of them fail.
#include <windows.h>

namespace kx::sys {

struct CardCalls {
  BOOL(WINAPI* ReadProcessMemory)(HANDLE process, LPCVOID address, LPVOID out, SIZE_T size, SIZE_T* copied);
  BOOL(WINAPI* CreateDirectoryW)(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);
  BOOL(WINAPI* SetCurrentDirectoryW)(LPCWSTR path);
};

CardCalls& CardSystemCalls();
const CardCalls& RealCardSystemCalls();

}  // namespace kx::sys
