/*
 * Builds guarded blocks with VirtualAlloc: the page after the rounded-up body is set to
 * PAGE_NOACCESS, so the last readable byte sits right in front of it. VirtualFree with MEM_RELEASE
 * and size 0 frees the whole reservation at once.
 */
#include <windows.h>

#include "../guarded_memory.h"

namespace kx::standin {
namespace {
std::size_t PageSize() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
}
}  // namespace

GuardedBlock AllocateGuarded(std::size_t readable) {
  const std::size_t page = PageSize();
  // With 4096-byte pages, 13 readable bytes round up to a 4096-byte body, and data starts 4083
  // bytes in.
  const std::size_t body = (readable + page - 1) / page * page;
  GuardedBlock block;
  block.total = body + page;
  void* base = VirtualAlloc(nullptr, block.total, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (base == nullptr) return {};
  DWORD old = 0;
  VirtualProtect(static_cast<char*>(base) + body, page, PAGE_NOACCESS, &old);
  block.base = base;
  block.data = static_cast<char*>(base) + body - readable;
  return block;
}

void ReleaseGuarded(GuardedBlock& block) {
  if (block.base != nullptr) VirtualFree(block.base, 0, MEM_RELEASE);
  block = {};
}

char* UnreadablePage() {
  // Allocated once, on the first call, and kept for the life of the process, committed with no
  // access at all.
  static void* page = VirtualAlloc(nullptr, PageSize(), MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
  return static_cast<char*>(page);
}

}  // namespace kx::standin
