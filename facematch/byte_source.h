#pragma once
// A readable, seekable byte stream: the host's stream behind one interface.
#include <cstdint>

namespace fm {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Moves to `offset` bytes from the start; false when that fails.
  virtual bool Seek(int64_t offset) = 0;
  // Reads up to `count` bytes: the number read, 0 at the end, -1 on error.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
};

// A byte source over memory (tests, fuzzers, benchmarks).
class MemorySource final : public ByteSource {
 public:
  MemorySource(const void* data, int64_t size)
      : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  bool Seek(int64_t offset) override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Position() const { return position_; }

 private:
  const uint8_t* data_;
  int64_t size_;
  int64_t position_ = 0;
};

}  // namespace fm
