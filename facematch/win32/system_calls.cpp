/*
 * Holds the real Windows calls in a fixed table and a writable copy, made on first use, that
 * callers go through.
 */
#include "system_calls.h"

namespace fm::sys {

const FaceMatchCalls& RealCalls() {
  static const FaceMatchCalls real{::GetLocalTime, ::GetLocaleInfoA, ::GetEnvironmentVariableA,
                                   ::BCryptOpenAlgorithmProvider, ::GetObjectW};
  return real;
}

FaceMatchCalls& Calls() {
  static FaceMatchCalls calls = RealCalls();
  return calls;
}

}  // namespace fm::sys
