#pragma once
// What FaceMatch needs of the platform; implemented in posix/ and win32/.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "byte_source.h"
#include "facematch.h"

namespace fm::platform {

// The decimal separator of the user's regional settings ("." when unknown).
std::string UserDecimalSeparator();

// The value of a setting of the environment, if it is set.
std::optional<std::string> EnvironmentValue(const char* name);

// Today's local date as yyyymmdd.
uint32_t LocalDateNumber();

// MD5 digest; false when the platform's digest failed.
bool Md5(const void* data, size_t size, uint8_t digest[16]);

// The host's stream as a byte source; null for an unusable stream.
std::unique_ptr<ByteSource> HostStream(FMStreamRef stream);

// Row access to the host's bitmap, as ForEachBitmapRow uses it.
struct BitmapRows {
  int32_t width = 0;
  int32_t height = 0;
  virtual uint8_t* Row(int32_t index) = 0;  // from the top; null when unavailable
  virtual ~BitmapRows() = default;
};
std::unique_ptr<BitmapRows> HostBitmap(FMBitmapRef bitmap);

// The host's 24-bit bitmap: calls on_row(pixels, width) for every row from
// the top; false for a null or unusable bitmap.
template <typename F>
bool ForEachBitmapRow(FMBitmapRef bitmap, F on_row) {
  const auto rows = HostBitmap(bitmap);
  if (!rows) return false;
  for (int32_t y = 0; y < rows->height; ++y)
    if (uint8_t* pixels = rows->Row(y)) on_row(pixels, rows->width);
  return true;
}

}  // namespace fm::platform
