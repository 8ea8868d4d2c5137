// Reading memory whose address came from a vendor library: the system does
// the copy and reports an unreadable page as a failed call instead of an
// access violation.
#include <windows.h>

#include "../card_platform.h"
#include "card_system_calls.h"

namespace kx {

bool CopyOwnMemory(std::uintptr_t address, std::size_t size, void* out) {
  if (size == 0) return true;
  if (address + size < address) return false;
  SIZE_T copied = 0;
  return sys::CardSystemCalls().ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(address), out, size,
                                                  &copied) &&
         copied == size;
}

}  // namespace kx
