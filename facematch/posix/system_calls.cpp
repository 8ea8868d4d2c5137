/*
 * Builds the real POSIX and GLib call table once, plus a writable copy of it that callers go
 * through and tests may overwrite.
 */
#include "system_calls.h"

#include <stdlib.h>

namespace fm::sys {

const FaceMatchCalls& RealCalls() {
  static const FaceMatchCalls real{::time,     ::localtime_r, ::newlocale,     ::nl_langinfo_l,
                                   ::freelocale, ::getenv,    ::g_checksum_new};
  return real;
}

FaceMatchCalls& Calls() {
  static FaceMatchCalls calls = RealCalls();
  return calls;
}

}  // namespace fm::sys
