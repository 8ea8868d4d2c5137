/*
 * Builds guarded blocks with mmap: the readable bytes end exactly where a page made inaccessible
 * by mprotect begins, and a separate page with no access serves as an address that can never be
 * read.
 */
#include <sys/mman.h>
#include <unistd.h>

#include "../guarded_memory.h"

namespace kx::standin {
namespace {
std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
}  // namespace

GuardedBlock AllocateGuarded(std::size_t readable) {
  const std::size_t page = PageSize();
  // Rounds up to whole pages: with 4096-byte pages, 13 readable bytes give a 4096-byte body, and
  // data starts 4083 bytes into it.
  const std::size_t body = (readable + page - 1) / page * page;
  GuardedBlock block;
  block.total = body + page;
  void* base = mmap(nullptr, block.total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return {};
  mprotect(static_cast<char*>(base) + body, page, PROT_NONE);
  block.base = base;
  block.data = static_cast<char*>(base) + body - readable;
  return block;
}

void ReleaseGuarded(GuardedBlock& block) {
  if (block.base != nullptr) munmap(block.base, block.total);
  block = {};
}

char* UnreadablePage() {
  static void* page = mmap(nullptr, PageSize(), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return static_cast<char*>(page);
}

}  // namespace kx::standin
