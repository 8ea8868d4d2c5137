/*
 * Computes the difference hash of a BMP. PictureHash opens the picture and picks eight source rows
 * and nine source columns by nearest centre. It reads only the distinct rows, in increasing order,
 * and copies them into the 8 x 9 thumbnail. ThumbnailHash greys the thumbnail and compares
 * neighbours. A reader failure comes back as its result code with hash 0.
 */
#include "picture_hash.h"

#include <array>

#include "bmp_picture.h"
#include "facematch.h"
#include "grey.h"

namespace fm {

int32_t NearestSource(int32_t index, int32_t thumb, int32_t source) {
  // Example: 3 source rows over 8 thumbnail rows give 0, 0, 0, 1, 1, 2, 2, 2 (the first row is
  // 3/16, truncated to 0).
  return static_cast<int32_t>((2 * static_cast<int64_t>(index) + 1) * source / (2 * thumb));
}

uint64_t ThumbnailHash(uint8_t thumbnail[8][9][3]) {
  // 72 = 8 x 9 pixels; greying makes all three bytes equal, so byte 0 alone is compared.
  GreyPixels(&thumbnail[0][0][0], 72);
  uint64_t hash = 0;
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column)
      if (thumbnail[row][column][0] > thumbnail[row][column + 1][0])
        hash |= uint64_t{1} << (row * 8 + column);
  return hash;
}

HashResult PictureHash(ByteSource& source) {
  BmpPicture picture;
  if (Status s = picture.Open(source); s != Status::kOk) return {ResultCode(s), 0};
  if (picture.Empty()) return {FM_E_EMPTY_PICTURE, 0};

  // Thumbnail rows map to source rows in increasing order; small pictures
  // repeat a source row for several thumbnail rows.
  std::array<int32_t, 8> source_row{};
  std::array<int32_t, 8> wanted{};
  std::array<int, 8> wanted_of_row{};
  size_t wanted_count = 0;
  for (int row = 0; row < 8; ++row) {
    source_row[row] = NearestSource(row, 8, picture.Height());
    // source_row never decreases, so skipping a repeat of the last entry leaves wanted distinct
    // and ascending; wanted_of_row gives each thumbnail row its slot.
    if (wanted_count == 0 || wanted[wanted_count - 1] != source_row[row])
      wanted[wanted_count++] = source_row[row];
    wanted_of_row[row] = static_cast<int>(wanted_count - 1);
  }
  std::array<int32_t, 9> source_column{};
  for (int column = 0; column < 9; ++column)
    source_column[column] = NearestSource(column, 9, picture.Width());

  uint8_t sampled[8][9][3];  // by wanted row
  Status s = picture.ReadRows(
      std::span<const int32_t>(wanted.data(), wanted_count),
      [&](size_t i, BmpPicture::Row row) {
        for (int column = 0; column < 9; ++column)
          if (!picture.Pixel(row, source_column[column], sampled[i][column]))
            return Status::kMalformed;
        return Status::kOk;
      });
  if (s != Status::kOk) return {ResultCode(s), 0};
  picture.Finish();

  uint8_t thumbnail[8][9][3];
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 9; ++column)
      for (int k = 0; k < 3; ++k)
        thumbnail[row][column][k] = sampled[wanted_of_row[row]][column][k];
  return {0, ThumbnailHash(thumbnail)};
}

}  // namespace fm
