#include "byte_source.h"

#include <algorithm>
#include <cstring>

namespace fm {

bool MemorySource::Seek(int64_t offset) {
  if (offset < 0) return false;
  position_ = offset;  // past the end is allowed; reads there give 0 bytes
  return true;
}

int64_t MemorySource::Read(void* buffer, int64_t count) {
  if (count < 0) return -1;
  const int64_t left = position_ < size_ ? size_ - position_ : 0;
  const int64_t n = std::min(count, left);
  if (n > 0) std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

}  // namespace fm
