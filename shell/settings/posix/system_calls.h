#pragma once
// The system calls of the settings store, reached through one table so that
// a test can make any of them fail.
#include <glib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace kx::sys {

struct SettingsCalls {
  int (*shm_open)(const char* name, int flags, mode_t mode);
  int (*shm_unlink)(const char* name);
  int (*ftruncate)(int fd, off_t length);
  void* (*mmap)(void* addr, size_t length, int prot, int flags, int fd, off_t offset);
  int (*flock)(int fd, int operation);
  int (*fstat)(int fd, struct stat* st);
  gboolean (*set_contents)(const gchar* filename, const gchar* contents, gssize length,
                           GFileSetContentsFlags flags, int mode, GError** error);
};

SettingsCalls& Calls();           // the table in use
const SettingsCalls& RealCalls();  // the system's own

}  // namespace kx::sys
