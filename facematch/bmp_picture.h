#pragma once
// A BMP picture read from a byte source with rows fetched on demand: 1, 4,
// 8, 16, 24 and 32 bits per pixel, palettes, bit fields, RLE4 and RLE8,
// bottom-up and top-down. Every size, offset and index is checked before it
// is used; malformed input gives Status::kMalformed, never a read outside
// the buffers.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "byte_source.h"
#include "status.h"

namespace fm {

class BmpPicture {
 public:
  // Reads the headers, palette and bit fields from position 0. An empty
  // source, or a header giving 0 pixels, is an empty picture.
  Status Open(ByteSource& source);

  bool Empty() const { return width_ == 0 || height_ == 0; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int BitsPerPixel() const { return bits_; }

  // A fetched row in its stored form; turn it into pixels with Pixel or
  // ConvertRow.
  struct Row {
    const uint8_t* data;
  };
  // Fetches rows by index from the top; `rows` must be strictly increasing.
  // Calls sink(position in rows, row) for each.
  Status ReadRows(std::span<const int32_t> rows,
                  const std::function<Status(size_t, Row)>& sink);
  // Blue, green, red of pixel x of a fetched row; false for a palette index
  // outside the palette.
  bool Pixel(Row row, int32_t x, uint8_t bgr[3]) const;
  // The whole row as blue-green-red triples into `out` (3 x Width bytes).
  bool ConvertRow(Row row, uint8_t* out) const;

  // Positions the source after the picture's pixel data.
  Status Finish();

 private:
  enum class Coding { kRaw, kRle8, kRle4 };
  struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
  };

  Status ReadHeaders();
  Status ReadMasks(const uint8_t* at);
  Status ReadPalette(int64_t offset, uint32_t count, int entry_size);
  Status CheckDataPresent();
  Status ReadRawRows(std::span<const int32_t> rows,
                     const std::function<Status(size_t, Row)>& sink);
  Status ReadRleRows(std::span<const int32_t> rows,
                     const std::function<Status(size_t, Row)>& sink);
  uint8_t Expand(uint32_t value, const Channel& c) const;

  ByteSource* source_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool top_down_ = false;
  int bits_ = 0;
  Coding coding_ = Coding::kRaw;
  bool bit_fields_ = false;
  std::array<Channel, 3> channels_{};  // red, green, blue
  std::vector<std::array<uint8_t, 3>> palette_;  // blue, green, red
  int64_t data_offset_ = 0;
  int64_t stride_ = 0;
  int64_t rle_limit_ = 0;   // bytes of RLE data the header allows (0: no limit)
  int64_t data_end_ = 0;    // position after the pixel data, once known
  std::vector<uint8_t> row_buffer_;
};

}  // namespace fm
