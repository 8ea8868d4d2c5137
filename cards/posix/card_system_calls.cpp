/*
 * Keeps the system-call table the card code uses; it starts as a copy of the real calls, and
 * overwriting one entry swaps just that call.
 */
#include "card_system_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace kx::sys {

const CardCalls& RealCardSystemCalls() {
  static const CardCalls real{::process_vm_readv, ::pipe2, ::write, ::mkdir, ::open, ::fstat, ::fchmod, ::fchdir};
  return real;
}

CardCalls& CardSystemCalls() {
  static CardCalls calls = RealCardSystemCalls();
  return calls;
}

}  // namespace kx::sys
