#pragma once
#include <cstdint>

#include "facematch.h"

namespace fm {

// Outcome of reading a picture, with the result code a host sees for it.
enum class Status : int32_t {
  kOk = 0,
  kStream = FM_E_STREAM,       // the stream failed
  kMalformed = FM_E_BMP,       // not a BMP, or a malformed or truncated one
  kNoMemory = FM_E_NO_MEMORY,
};

inline int32_t ResultCode(Status s) { return static_cast<int32_t>(s); }

}  // namespace fm
