#pragma once
// The system calls of the card readers, reached through one table so that a
// test can make any of them fail.
#include <windows.h>

namespace kx::sys {

struct CardCalls {
  SIZE_T(WINAPI* VirtualQuery)(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T size);
  BOOL(WINAPI* CreateDirectoryW)(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);
  BOOL(WINAPI* SetCurrentDirectoryW)(LPCWSTR path);
};

CardCalls& CardSystemCalls();
const CardCalls& RealCardSystemCalls();

}  // namespace kx::sys
