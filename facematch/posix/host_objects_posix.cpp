// The host's stream and bitmap records on Linux.
#include "facematch/platform.h"

namespace fm::platform {

namespace {

class RecordStream final : public ByteSource {
 public:
  explicit RecordStream(FMStream* stream) : stream_(stream) {}
  // Succeeds only when the host reports exactly the requested position; -1 or any other position
  // is a failure.
  bool Seek(int64_t offset) override { return stream_->seek(stream_->handle, offset) == offset; }
  int64_t Read(void* buffer, int64_t count) override {
    return stream_->read(stream_->handle, buffer, count);
  }

 private:
  FMStream* stream_;
};

class RecordBitmap final : public BitmapRows {
 public:
  explicit RecordBitmap(FMBitmap* bitmap) : bitmap_(bitmap) {
    width = bitmap->width;
    height = bitmap->height;
  }
  // May give null; ForEachBitmapRow skips such rows.
  uint8_t* Row(int32_t index) override { return bitmap_->row(bitmap_->handle, index); }

 private:
  FMBitmap* bitmap_;
};

}  // namespace

std::unique_ptr<ByteSource> HostStream(FMStreamRef stream) {
  // Records without seek or read are refused here, so RecordStream calls both without checking.
  if (!stream || !stream->seek || !stream->read) return nullptr;
  return std::make_unique<RecordStream>(stream);
}

std::unique_ptr<BitmapRows> HostBitmap(FMBitmapRef bitmap) {
  // A missing row function or a width or height of 0 or less gives no BitmapRows, and
  // ForEachBitmapRow then returns false.
  if (!bitmap || !bitmap->row || bitmap->width <= 0 || bitmap->height <= 0) return nullptr;
  return std::make_unique<RecordBitmap>(bitmap);
}

}  // namespace fm::platform
