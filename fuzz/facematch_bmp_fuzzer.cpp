// The BMP reader on arbitrary bytes: the hash's sampled rows and a full
// read of every row, as the face search does it.
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "facematch/bmp_picture.h"
#include "facematch/picture_hash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    fm::MemorySource source(data, static_cast<int64_t>(size));
    fm::PictureHash(source);
  }
  fm::MemorySource source(data, static_cast<int64_t>(size));
  fm::BmpPicture picture;
  if (picture.Open(source) != fm::Status::kOk || picture.Empty()) return 0;
  // Pixel data cannot exceed the input, but RLE pictures can claim large
  // sizes: keep full reads to pictures a fuzzer can afford.
  if (int64_t(picture.Width()) * picture.Height() > (int64_t{1} << 22)) return 0;
  std::vector<int32_t> rows(static_cast<size_t>(picture.Height()));
  std::iota(rows.begin(), rows.end(), 0);
  std::vector<uint8_t> pixels(static_cast<size_t>(picture.Width()) * 3);
  picture.ReadRows(rows, [&](size_t, fm::BmpPicture::Row row) {
    return picture.ConvertRow(row, pixels.data()) ? fm::Status::kOk : fm::Status::kMalformed;
  });
  picture.Finish();
  return 0;
}
