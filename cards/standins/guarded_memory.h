#pragma once
// Memory for the IC card stand-in: text that ends right in front of an
// unreadable page, and an address that is never readable, so that the card
// functions' handling of stray addresses meets real unreadable memory.
#include <cstddef>

namespace kx::standin {

struct GuardedBlock {
  char* data = nullptr;  // readable bytes, directly followed by an unreadable page
  void* base = nullptr;
  std::size_t total = 0;
};

GuardedBlock AllocateGuarded(std::size_t readable);
void ReleaseGuarded(GuardedBlock& block);
// A page reserved for the life of the process with no access at all.
char* UnreadablePage();

}  // namespace kx::standin
