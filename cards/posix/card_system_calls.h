#pragma once
// The system calls of the card readers, reached through one table so that a
// test can make any of them fail.
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

namespace kx::sys {

struct CardCalls {
  ssize_t (*process_vm_readv)(pid_t pid, const struct iovec* local, unsigned long local_count,
                              const struct iovec* remote, unsigned long remote_count, unsigned long flags);
  int (*pipe2)(int fds[2], int flags);
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*mkdir)(const char* path, mode_t mode);
  int (*open)(const char* path, int flags, ...);
  int (*fstat)(int fd, struct stat* st);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchdir)(int fd);
};

CardCalls& CardSystemCalls();            // the table in use
const CardCalls& RealCardSystemCalls();  // the system's own

}  // namespace kx::sys
