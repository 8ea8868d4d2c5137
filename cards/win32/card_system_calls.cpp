/*
 * Keeps the real system calls in one constant table, plus a mutable copy that card code calls
 * through.
 */
#include "card_system_calls.h"

namespace kx::sys {

const CardCalls& RealCardSystemCalls() {
  static const CardCalls real{::VirtualQuery, ::CreateDirectoryW, ::SetCurrentDirectoryW};
  return real;
}

CardCalls& CardSystemCalls() {
  static CardCalls calls = RealCardSystemCalls();
  return calls;
}

}  // namespace kx::sys
