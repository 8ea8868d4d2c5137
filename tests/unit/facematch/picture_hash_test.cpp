/*
 * Tests PictureHash, a 64-bit hash of a BMP read through a MemorySource. The picture is sampled to
 * a 9 by 8 thumbnail using the pixel nearest each thumbnail centre, and bit row * 8 + column is
 * set when that sample is brighter than the one to its right. GreyPicture builds 24-bit files from
 * a grey function through test_bmp24. Hash expects code 0 before returning the hash.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "facematch/include/facematch.h"
#include "facematch/picture_hash.h"
#include "test_bmp.h"

namespace fm {
namespace {

// A 24-bit picture whose pixel (x, y) is grey `value(x, y)`.
std::vector<uint8_t> GreyPicture(int32_t width, int32_t height,
                                 const std::function<uint8_t(int, int)>& value,
                                 bool top_down = false) {
  // Pixels are laid out top row first, with three equal bytes each, which is the order test_bmp24
  // expects.
  std::vector<uint8_t> bgr(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) bgr[(size_t(y) * width + x) * 3 + k] = value(x, y);
  size_t size = 0;
  uint8_t* file = test_bmp24(width, height, top_down, bgr.data(), &size);
  // test_bmp24 returns memory from calloc, so it is copied into a vector and freed here.
  std::vector<uint8_t> out(file, file + size);
  free(file);
  return out;
}

HashResult HashOf(const std::vector<uint8_t>& file) {
  MemorySource source(file.data(), int64_t(file.size()));
  return PictureHash(source);
}

uint64_t Hash(const std::vector<uint8_t>& file) {
  const HashResult result = HashOf(file);
  EXPECT_EQ(result.code, 0);
  return result.hash;
}

// The expected indices follow floor((i + 0.5) * size / n). For column 0 of 1920 that is 0.5 * 1920
// / 9 = 106.67, giving 106; for row 0 of 1080 it is 0.5 * 1080 / 8 = 67.5, giving 67.
TEST(PictureHash, SamplesThePixelUnderEachThumbnailCentre) {
  const int32_t columns[9] = {106, 320, 533, 746, 960, 1173, 1386, 1600, 1813};
  const int32_t rows[8] = {67, 202, 337, 472, 607, 742, 877, 1012};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(NearestSource(i, 9, 1920), columns[i]);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(NearestSource(i, 8, 1080), rows[i]);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(NearestSource(i, 9, 9), i);  // 1:1
  for (int i = 0; i < 9; ++i) EXPECT_EQ(NearestSource(i, 9, 1), 0);  // repeated

  // Only the sampled pixel (106, 67) is white: bit 0 alone. Its unsampled
  // neighbour (105, 67) changes nothing.
  const auto picture = GreyPicture(1920, 1080, [](int x, int y) {
    return uint8_t((y == 67 && (x == 106 || x == 105)) ? 255 : 0);
  });
  // Bit 0 is row 0, column 0. Its white sample is brighter than the black sample to its right, so
  // only that bit is set.
  EXPECT_EQ(Hash(picture), 1u);
}

TEST(PictureHash, DefinedBitsOfANineByEightPicture) {
  // Grey 100 everywhere but (r, r), which is 200: in row r only column r is
  // brighter than its right neighbour.
  const auto diagonal = GreyPicture(9, 8, [](int x, int y) { return uint8_t(x == y ? 200 : 100); });
  // The diagonal sets bits 0, 9, 18 and so on up to 63. The top-down copy of the same picture must
  // give the same hash.
  EXPECT_EQ(Hash(diagonal), 0x8040201008040201u);
  EXPECT_EQ(Hash(GreyPicture(9, 8, [](int x, int y) { return uint8_t(x == y ? 200 : 100); }, true)),
            0x8040201008040201u);
}

// A rising ramp has no sample brighter than its right neighbour, so it gives 0, and the falling
// ramp gives all ones. Uniform pictures give 0, including a 1 by 1 picture whose single pixel
// fills every sample.
TEST(PictureHash, EdgeCasesOfTheDistance) {
  const auto rising = GreyPicture(90, 80, [](int x, int) { return uint8_t(x * 2); });
  const auto falling = GreyPicture(90, 80, [](int x, int) { return uint8_t(250 - x * 2); });
  const auto black = GreyPicture(30, 20, [](int, int) { return uint8_t(0); });
  const auto white = GreyPicture(7, 3, [](int, int) { return uint8_t(255); });
  const auto dot = GreyPicture(1, 1, [](int, int) { return uint8_t(77); });
  EXPECT_EQ(Hash(rising), 0u);
  EXPECT_EQ(Hash(falling), ~uint64_t{0});
  EXPECT_EQ(std::popcount(Hash(rising) ^ Hash(falling)), 64);
  EXPECT_EQ(Hash(black), 0u);
  EXPECT_EQ(Hash(white), 0u);
  EXPECT_EQ(Hash(dot), 0u);
}

TEST(PictureHash, PaletteAndRunLengthPicturesHashLikeTheirColours) {
  // 9 x 1, 8 bits, palette grey 0..8 x 30 in falling order: all ones in
  // every thumbnail row (the single row is repeated).
  std::vector<uint8_t> file(54);
  // The palette takes 36 bytes, nine 4-byte entries, so pixel data starts at 54 + 36. The 9-byte
  // row is padded to 12 bytes.
  test_bmp_headers(file.data(), 9, 1, 8, 0, 54 + 36, 12, 9);
  for (int i = 0; i < 9; ++i) file.insert(file.end(), {uint8_t(i * 30), uint8_t(i * 30), uint8_t(i * 30), 0});
  file.insert(file.end(), {8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0});
  EXPECT_EQ(Hash(file), ~uint64_t{0});

  // Compression 1 is 8-bit run-length coding. The row is one absolute run of 9 indexes plus a pad
  // byte, followed by end-of-line and end-of-picture markers, and it must hash the same as the
  // plain file.
  std::vector<uint8_t> rle(54);
  test_bmp_headers(rle.data(), 9, 1, 8, 1, 54 + 36, 0, 9);
  for (int i = 0; i < 9; ++i) rle.insert(rle.end(), {uint8_t(i * 30), uint8_t(i * 30), uint8_t(i * 30), 0});
  rle.insert(rle.end(), {0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 1});
  EXPECT_EQ(Hash(rle), ~uint64_t{0});
}

// An empty file and a 24-bit file cut 10 bytes short of its pixel data give different error codes.
TEST(PictureHash, PicturesWithoutPixelsAndBrokenFiles) {
  const std::vector<uint8_t> nothing;
  EXPECT_EQ(HashOf(nothing).code, FM_E_EMPTY_PICTURE);
  auto picture = GreyPicture(9, 8, [](int x, int) { return uint8_t(x); });
  picture.resize(picture.size() - 10);
  EXPECT_EQ(HashOf(picture).code, FM_E_BMP);
}

}  // namespace
}  // namespace fm
