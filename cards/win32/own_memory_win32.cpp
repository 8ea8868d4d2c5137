// Reading memory whose address came from a vendor library: every page of
// the range must be committed and readable according to the system's map of
// this process before anything is copied, so that a stray address fails the
// copy instead of raising an access violation.
#include <windows.h>

#include <cstring>

#include "../card_platform.h"
#include "card_system_calls.h"

namespace kx {
namespace {

bool Readable(const MEMORY_BASIC_INFORMATION& region) {
  if (region.State != MEM_COMMIT || (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0) return false;
  constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  return (region.Protect & kReadable) != 0;
}

}  // namespace

bool CopyOwnMemory(std::uintptr_t address, std::size_t size, void* out) {
  if (size == 0) return true;
  const std::uintptr_t end = address + size;
  if (end < address) return false;
  for (std::uintptr_t at = address; at < end;) {
    MEMORY_BASIC_INFORMATION region{};
    if (sys::CardSystemCalls().VirtualQuery(reinterpret_cast<LPCVOID>(at), &region, sizeof region) == 0 ||
        !Readable(region)) {
      return false;
    }
    at = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
  }
  std::memcpy(out, reinterpret_cast<const void*>(address), size);
  return true;
}

}  // namespace kx
