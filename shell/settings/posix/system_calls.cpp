/*
 * Keeps the real calls in a constant table, plus a writable copy made on first use that Calls()
 * hands out for tests to overwrite.
 */
#include "system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kx::sys {

const SettingsCalls& RealCalls() {
  static const SettingsCalls real{::shm_open, ::shm_unlink, ::ftruncate, ::mmap, ::flock, ::fstat,
                                  ::g_file_set_contents_full};
  return real;
}

SettingsCalls& Calls() {
  static SettingsCalls calls = RealCalls();
  return calls;
}

}  // namespace kx::sys
