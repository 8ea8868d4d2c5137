// Reading memory whose address came from a vendor library. The kernel does
// the copy, so an unreadable page gives EFAULT instead of a signal: no signal
// handler is touched and nothing is left half-done in this process.
// process_vm_readv on the own process needs no permission; where a sandbox
// filters it out, write() into a pipe does the same check page by page.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "../card_platform.h"
#include "card_system_calls.h"

namespace kx {
namespace {

bool CopyThroughPipe(std::uintptr_t address, std::size_t size, void* out) {
  auto& calls = sys::CardSystemCalls();
  int fds[2];
  if (calls.pipe2(fds, O_CLOEXEC) != 0) return false;
  bool ok = true;
  constexpr std::size_t kChunk = 4096;  // always fits in the pipe: write never blocks
  for (std::size_t done = 0; ok && done < size;) {
    const std::size_t n = std::min(kChunk, size - done);
    const ssize_t written = calls.write(fds[1], reinterpret_cast<const void*>(address + done), n);
    if (written <= 0) {
      ok = false;
      break;
    }
    ssize_t got = 0;
    while (got < written) {
      const ssize_t r = ::read(fds[0], static_cast<char*>(out) + done + got, static_cast<std::size_t>(written - got));
      if (r <= 0) {
        ok = false;
        break;
      }
      got += r;
    }
    done += static_cast<std::size_t>(written);
  }
  ::close(fds[0]);
  ::close(fds[1]);
  return ok;
}

}  // namespace

bool CopyOwnMemory(std::uintptr_t address, std::size_t size, void* out) {
  if (size == 0) return true;
  if (address + size < address) return false;  // wraps around the address space
  struct iovec local{out, size};
  struct iovec remote{reinterpret_cast<void*>(address), size};
  const ssize_t n = sys::CardSystemCalls().process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
  if (n == static_cast<ssize_t>(size)) return true;
  if (n >= 0 || (errno != ENOSYS && errno != EPERM)) return false;  // short: a page is unreadable
  return CopyThroughPipe(address, size, out);
}

}  // namespace kx
