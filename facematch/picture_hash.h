#pragma once
// The 64-bit difference hash of a picture: a 9 x 8 thumbnail sampled at the
// nearest source pixels, turned grey; bit row*8+column is 1 when a pixel is
// greyer-brighter than its right neighbour.
#include <cstdint>

#include "byte_source.h"

namespace fm {

// A hash, or the result code that says why there is none.
struct HashResult {
  int32_t code;  // 0, or an FM_E_ code
  uint64_t hash;
};

// Source column (or row) sampled for thumbnail column (or row) `index` of
// `thumb`: the source pixel under the thumbnail pixel's centre.
int32_t NearestSource(int32_t index, int32_t thumb, int32_t source);

HashResult PictureHash(ByteSource& source);

// The hash of a thumbnail already sampled: 8 rows of 9 blue-green-red pixels.
uint64_t ThumbnailHash(uint8_t thumbnail[8][9][3]);

}  // namespace fm
