#pragma once
// Arithmetic that must be done in 80-bit extended precision runs inside an
// ExtendedPrecision scope: the host may have left the x87 unit in double
// precision or another rounding mode, and its settings come back on exit.
// Keep the arithmetic itself in a function that is not inlined, so that the
// compiler cannot move it across the control-word changes.
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "FaceMatch needs the 80-bit extended long double of x86");

namespace fm {

class ExtendedPrecision {
 public:
  ExtendedPrecision() {
#if defined(__i386__) || defined(__x86_64__)
    __asm__ volatile("fnstcw %0" : "=m"(saved_) : : "memory");
    // Precision control 11 (64-bit mantissa), rounding control 00 (nearest).
    const uint16_t wanted = static_cast<uint16_t>((saved_ & ~0x0F00u) | 0x0300u);
    __asm__ volatile("fldcw %0" : : "m"(wanted) : "memory");
#endif
  }
  ~ExtendedPrecision() {
#if defined(__i386__) || defined(__x86_64__)
    __asm__ volatile("fldcw %0" : : "m"(saved_) : "memory");
#endif
  }
  ExtendedPrecision(const ExtendedPrecision&) = delete;
  ExtendedPrecision& operator=(const ExtendedPrecision&) = delete;

 private:
  uint16_t saved_ = 0;
};

}  // namespace fm
