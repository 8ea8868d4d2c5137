// The host's IStream and 24-bit DIB section on Windows.
#include "facematch/platform.h"

#include <objidl.h>

#include <algorithm>
#include <cstdint>

#include "system_calls.h"

namespace fm::platform {

namespace {

// Some stream implementations hand out bytes past their end once positioned
// beyond it, so reads are kept within the size the stream reports.
class ComStream final : public ByteSource {
 public:
  explicit ComStream(IStream* stream) : stream_(stream) {
    STATSTG stat{};
    if (SUCCEEDED(stream_->Stat(&stat, STATFLAG_NONAME)))
      size_ = static_cast<int64_t>(std::min<ULONGLONG>(stat.cbSize.QuadPart, INT64_MAX));
  }
  bool Seek(int64_t offset) override {
    LARGE_INTEGER move;
    move.QuadPart = offset;
    ULARGE_INTEGER now{};
    if (offset < 0 || FAILED(stream_->Seek(move, STREAM_SEEK_SET, &now)) ||
        now.QuadPart != static_cast<ULONGLONG>(offset))
      return false;
    position_ = offset;
    return true;
  }
  int64_t Read(void* buffer, int64_t count) override {
    if (size_ >= 0) count = std::min(count, std::max<int64_t>(size_ - position_, 0));
    if (count <= 0) return 0;
    ULONG got = 0;
    const ULONG want = static_cast<ULONG>(std::min<int64_t>(count, 1 << 30));
    if (FAILED(stream_->Read(buffer, want, &got)) || got > want) return -1;
    position_ += got;
    return got;
  }

 private:
  IStream* stream_;
  int64_t size_ = -1;  // unknown
  int64_t position_ = 0;
};

// Rows by index from the top, whatever the DIB's row order.
class DibRows final : public BitmapRows {
 public:
  DibRows(uint8_t* bits, int64_t stride, bool bottom_up) : bits_(bits), stride_(stride), bottom_up_(bottom_up) {}
  uint8_t* Row(int32_t index) override {
    const int64_t stored = bottom_up_ ? height - 1 - index : index;
    return bits_ + stored * stride_;
  }

 private:
  uint8_t* bits_;
  int64_t stride_;
  bool bottom_up_;
};

}  // namespace

std::unique_ptr<ByteSource> HostStream(FMStreamRef stream) {
  if (!stream) return nullptr;
  return std::make_unique<ComStream>(reinterpret_cast<IStream*>(stream));
}

std::unique_ptr<BitmapRows> HostBitmap(FMBitmapRef bitmap) {
  DIBSECTION dib{};
  if (!bitmap ||
      sys::Calls().GetObjectW(reinterpret_cast<HANDLE>(bitmap), sizeof dib, &dib) != sizeof dib)
    return nullptr;  // not a DIB section
  if (dib.dsBm.bmBitsPixel != 24 || !dib.dsBm.bmBits || dib.dsBm.bmWidth <= 0 ||
      dib.dsBm.bmHeight <= 0)
    return nullptr;
  GdiFlush();  // GDI may still be drawing into the bits
  auto rows = std::make_unique<DibRows>(static_cast<uint8_t*>(dib.dsBm.bmBits),
                                        dib.dsBm.bmWidthBytes, dib.dsBmih.biHeight > 0);
  rows->width = dib.dsBm.bmWidth;
  rows->height = dib.dsBm.bmHeight;
  return rows;
}

}  // namespace fm::platform
