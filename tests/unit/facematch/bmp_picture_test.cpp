/*
 * Checks BmpPicture, which opens a BMP through a ByteSource, hands requested rows to a callback
 * and decodes single pixels from them as blue, green, red. Each test file is built in memory by
 * File, which writes the 54 header bytes with test_bmp_headers and appends palette, masks and
 * pixel data. ReadAll keeps the order the class needs: Open, then ReadRows over every row index,
 * then Pixel for each column inside the callback. The tests cover stored row orders, palette,
 * bit-field and run-length formats, refusal of bad files, stream failures and where Finish leaves
 * the stream.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "facematch/bmp_picture.h"
#include "test_bmp.h"

namespace fm {
namespace {

using Bytes = std::vector<uint8_t>;
using Bgr = std::array<uint8_t, 3>;

// Headers (40-byte info) followed by `rest` (palette, masks, pixel data);
// the pixel data starts `data_at` bytes into `rest`.
Bytes File(int32_t width, int32_t height, int bits, uint32_t compression, uint32_t colours,
           size_t data_at, std::initializer_list<uint8_t> rest, uint32_t image_size = 0) {
  // The 54 bytes are the 14-byte file header and the 40-byte info header; data_at is added to 54
  // so the data offset points past whatever palette or masks open rest.
  Bytes out(54);
  test_bmp_headers(out.data(), width, height, bits, compression, uint32_t(54 + data_at),
                   image_size, colours);
  out.insert(out.end(), rest);
  return out;
}

// All rows of a picture, top first, as blue-green-red pixels.
Status ReadAll(const Bytes& file, std::vector<std::vector<Bgr>>& rows) {
  MemorySource source(file.data(), int64_t(file.size()));
  BmpPicture picture;
  if (Status s = picture.Open(source); s != Status::kOk) return s;
  // Rows are asked for top first, 0 to Height()-1, so the callback's index i is also the row
  // number and rows come out in picture order whatever the storage order.
  std::vector<int32_t> wanted;
  for (int32_t y = 0; y < picture.Height(); ++y) wanted.push_back(y);
  rows.assign(wanted.size(), {});
  // ReadRows' status is returned as is; inside the callback a failing Pixel answers kMalformed.
  return picture.ReadRows(wanted, [&](size_t i, BmpPicture::Row row) {
    for (int32_t x = 0; x < picture.Width(); ++x) {
      Bgr p;
      if (!picture.Pixel(row, x, p.data())) return Status::kMalformed;
      rows[i].push_back(p);
    }
    return Status::kOk;
  });
}

// Fails the test on any status but kOk and still returns the rows filled so far.
std::vector<std::vector<Bgr>> Read(const Bytes& file) {
  std::vector<std::vector<Bgr>> rows;
  EXPECT_EQ(ReadAll(file, rows), Status::kOk);
  return rows;
}

constexpr Bgr kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{0, 0, 255}, kGreen{0, 255, 0},
    kBlue{255, 0, 0};

// Width 2 at 3 bytes per pixel is 6 bytes, padded to the 4-byte multiple 8; a negative height
// marks top-down storage, so both files must decode to the same rows.
TEST(BmpPicture, TwentyFourBitBottomUpAndTopDown) {
  // 2 x 2, rows padded to 8 bytes. Stored bottom row first.
  const Bytes bottom_up = File(2, 2, 24, 0, 0, 0,
                               {7, 8, 9, 10, 11, 12, 0, 0,    // bottom row
                                1, 2, 3, 4, 5, 6, 0, 0});     // top row
  const Bytes top_down = File(2, -2, 24, 0, 0, 0,
                              {1, 2, 3, 4, 5, 6, 0, 0,
                               7, 8, 9, 10, 11, 12, 0, 0});
  const std::vector<std::vector<Bgr>> expected{{Bgr{1, 2, 3}, Bgr{4, 5, 6}},
                                               {Bgr{7, 8, 9}, Bgr{10, 11, 12}}};
  EXPECT_EQ(Read(bottom_up), expected);
  EXPECT_EQ(Read(top_down), expected);
}

// The one-bit row reads high bit first: 0xA0 gives white, black, white and five blacks, the top
// two bits of 0xC0 give the last two whites, and the 2 bytes are padded to 4.
TEST(BmpPicture, PaletteFormats) {
  // Palette entries are blue, green, red, reserved.
  const Bytes one_bit = File(10, 1, 1, 0, 2, 8,
                             {0, 0, 0, 0, 255, 255, 255, 0, 0xA0, 0xC0, 0, 0});
  EXPECT_EQ(Read(one_bit), (std::vector<std::vector<Bgr>>{
                               {kWhite, kBlack, kWhite, kBlack, kBlack, kBlack, kBlack, kBlack,
                                kWhite, kWhite}}));
  // Indexes are four bits each, high nibble first: 0x12 gives 1 and 2, red and green, and the high
  // nibble of 0x00 gives 0, black.
  const Bytes four_bit = File(3, 1, 4, 0, 3, 12,
                              {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0x12, 0x00, 0, 0});
  EXPECT_EQ(Read(four_bit), (std::vector<std::vector<Bgr>>{{kRed, kGreen, kBlack}}));
  // Entry 0 is blue and entry 1 green in blue-green-red order, so indexes 1, 0 give green, blue.
  const Bytes eight_bit = File(2, 1, 8, 0, 2, 8, {255, 0, 0, 0, 0, 255, 0, 0, 1, 0, 0, 0});
  EXPECT_EQ(Read(eight_bit), (std::vector<std::vector<Bgr>>{{kGreen, kBlue}}));
}

TEST(BmpPicture, SixteenAndThirtyTwoBit) {
  // 5-5-5 by default: white, pure red, blue 16/31 (132).
  const Bytes rgb555 = File(3, 1, 16, 0, 0, 0, {0xFF, 0x7F, 0x00, 0x7C, 0x10, 0x00, 0, 0});
  // Each pixel is a little-endian 16-bit word, so the bytes 0x00, 0x7C make 0x7C00, all five red
  // bits set, and a full five-bit field scales to 255.
  EXPECT_EQ(Read(rgb555), (std::vector<std::vector<Bgr>>{{kWhite, kRed, Bgr{132, 0, 0}}}));
  // 5-6-5 bit fields after the info header: pure green, pure blue.
  const Bytes rgb565 = File(2, 1, 16, 3, 0, 12,
                            {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0,
                             0xE0, 0x07, 0x1F, 0x00});
  // With compression 3 the three masks after the info header, red 0xF800, green 0x07E0, blue
  // 0x001F, replace the 5-5-5 default; data_at 12 skips them.
  EXPECT_EQ(Read(rgb565), (std::vector<std::vector<Bgr>>{{kGreen, kBlue}}));
  // At 32 bits the fourth byte of each pixel, 99 here, is ignored.
  const Bytes rgb32 = File(2, 1, 32, 0, 0, 0, {1, 2, 3, 99, 4, 5, 6, 99});
  EXPECT_EQ(Read(rgb32), (std::vector<std::vector<Bgr>>{{Bgr{1, 2, 3}, Bgr{4, 5, 6}}}));
}

TEST(BmpPicture, RunLengthEncoded) {
  // Palette: black, red, green. Bottom row: a run of two reds; top row: one
  // green, one black.
  const Bytes rle8 = File(2, 2, 8, 1, 3, 12,
                          {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0,
                           2, 1, 0, 0, 1, 2, 1, 0, 0, 1});
  // 2, 1 is a run of two index 1, 0, 0 ends a line and 0, 1 ends the picture; rows come out top
  // first, so the bottom row's two reds are the second expected row.
  EXPECT_EQ(Read(rle8), (std::vector<std::vector<Bgr>>{{kGreen, kBlack}, {kRed, kRed}}));
  // Literal indexes with a pad byte, and a move that leaves pixels at 0.
  const Bytes rle8_literal = File(4, 2, 8, 1, 3, 12,
                                  {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0,
                                   0, 3, 1, 2, 1, 0,   // literal 1 2 1, pad
                                   0, 2, 0, 1,         // move up one row
                                   1, 2, 0, 1});
  // After the literal, x is 3 on the bottom row; the move of 0 right and 1 up lands on x 3 of the
  // top row, so every skipped pixel stays index 0, black.
  EXPECT_EQ(Read(rle8_literal), (std::vector<std::vector<Bgr>>{
                                    {kBlack, kBlack, kBlack, kGreen},
                                    {kRed, kGreen, kRed, kBlack}}));
  // RLE4: a run alternates two indexes; a literal of three packs two per byte.
  const Bytes rle4 = File(3, 2, 4, 2, 3, 12,
                          {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0,
                           3, 0x12, 0, 0, 0, 3, 0x21, 0x00, 0, 1});
  // Compression 2: the run of 3 with 0x12 gives indexes 1, 2, 1, and the literal 0x21, 0x00 gives
  // 2, 1, 0 with no pad because it already fills two bytes.
  EXPECT_EQ(Read(rle4), (std::vector<std::vector<Bgr>>{{kGreen, kRed, kBlack},
                                                       {kRed, kGreen, kRed}}));
}

// A zero-byte source opens as a picture with no pixels rather than as malformed, and so does a
// width of 0.
TEST(BmpPicture, EmptyPictures) {
  const Bytes nothing;
  MemorySource empty(nothing.data(), 0);
  BmpPicture picture;
  ASSERT_EQ(picture.Open(empty), Status::kOk);
  EXPECT_TRUE(picture.Empty());
  const Bytes no_columns = File(0, 5, 24, 0, 0, 0, {});
  MemorySource source(no_columns.data(), int64_t(no_columns.size()));
  BmpPicture zero_wide;
  ASSERT_EQ(zero_wide.Open(source), Status::kOk);
  EXPECT_TRUE(zero_wide.Empty());
}

// Returns a changed copy with the 32-bit field at byte offset at set to value, so each case starts
// from the same good file.
Bytes WithField(Bytes file, size_t at, uint32_t value) {
  test_put32(file.data() + at, value);
  return file;
}

// WithField offsets follow the BMP header layout: 10 data offset, 14 info header size, 18 width,
// 22 height, 28 bits per pixel, 30 compression.
TEST(BmpPicture, MalformedInputIsRefused) {
  const Bytes good = File(2, 2, 24, 0, 0, 0, {1, 2, 3, 4, 5, 6, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0});
  Bytes bad_signature = good;
  bad_signature[1] = 'X';
  // Two palette entries, but the second pixel names index 5.
  const Bytes palette8 = File(2, 1, 8, 0, 2, 8, {1, 1, 1, 0, 2, 2, 2, 0, 1, 5, 0, 0});
  // A 2 by 2 RLE8 header with two palette entries; rle appends only the coded data, so each RLE
  // case differs from the others there alone.
  const Bytes rle_head = File(2, 2, 8, 1, 2, 8, {0, 0, 0, 0, 255, 255, 255, 0});
  auto rle = [&](std::initializer_list<uint8_t> data) {
    Bytes file = rle_head;
    file.insert(file.end(), data);
    return file;
  };
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"shorter than the file header", Bytes(good.begin(), good.begin() + 10)},
      {"not BM", bad_signature},
      {"truncated info header", Bytes(good.begin(), good.begin() + 30)},
      {"unknown info header size", WithField(good, 14, 41)},
      {"negative width", WithField(good, 18, uint32_t(-2))},
      {"most negative height", WithField(good, 22, 0x80000000u)},
      {"huge width", WithField(good, 18, 2000000)},
      {"huge area", WithField(WithField(good, 18, 20000), 22, 20000)},
      {"seven bits per pixel", [&] { Bytes f = good; f[28] = 7; return f; }()},
      {"JPEG inside", WithField(good, 30, 4)},
      {"RLE8 at 24 bits", WithField(good, 30, 1)},
      {"data offset inside the headers", WithField(good, 10, 20)},
      {"pixel data one byte short", Bytes(good.begin(), good.end() - 3)},
      {"data offset past the end", WithField(good, 10, 4000)},
      {"palette index outside the palette", palette8},
      {"palette cut short", Bytes(palette8.begin(), palette8.begin() + 58)},
      {"bit field mask zero",
       File(1, 1, 16, 3, 0, 12, {0, 0, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0, 0})},
      {"bit field masks overlap",
       File(1, 1, 16, 3, 0, 12, {0x00, 0xF8, 0, 0, 0xE0, 0x0F, 0, 0, 0x1F, 0, 0, 0, 0, 0})},
      {"bit field mask in pieces",
       File(1, 1, 16, 3, 0, 12, {0x05, 0x05, 0, 0, 0xE0, 0x00, 0, 0, 0x1F, 0, 0, 0, 0, 0})},
      {"bit field mask wider than the pixel",
       File(1, 1, 16, 3, 0, 12, {0, 0, 1, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0, 0})},
      {"RLE run past the row", rle({3, 1, 0, 1})},
      {"RLE literal past the row", rle({0, 3, 1, 1, 1, 0, 0, 1})},
      {"RLE move past the picture", rle({0, 2, 0, 5, 0, 1})},
      {"RLE lines past the picture", rle({0, 0, 0, 0, 0, 0, 1, 1, 0, 1})},
      {"RLE index outside the palette", rle({2, 7, 0, 1})},
      {"RLE cut short", rle({2, 1, 0, 0})},
      {"RLE cut inside a literal", rle({0, 4, 1})},
      {"RLE stored top-down", WithField(rle({0, 1}), 22, uint32_t(-2))},
  };
  // Every case must be refused as kMalformed, neither accepted nor reported as a stream error.
  for (const auto& c : cases) {
    std::vector<std::vector<Bgr>> rows;
    EXPECT_EQ(ReadAll(c.file, rows), Status::kMalformed) << c.what;
  }
}

// A source that fails after `good_reads` reads.
class FailingSource final : public ByteSource {
 public:
  FailingSource(const Bytes& file, int good_reads) : inner_(file.data(), int64_t(file.size())), left_(good_reads) {}
  bool Seek(int64_t offset) override { return inner_.Seek(offset); }
  // Each call uses up one good read; once left_ reaches zero every further Read answers -1, while
  // Seek keeps working.
  int64_t Read(void* buffer, int64_t count) override {
    return left_-- > 0 ? inner_.Read(buffer, count) : -1;
  }

 private:
  MemorySource inner_;
  int left_;
};

TEST(BmpPicture, StreamFailuresAreReportedAsSuch) {
  const Bytes good = File(2, 1, 24, 0, 0, 0, {1, 2, 3, 4, 5, 6, 0, 0});
  // With 0 to 3 good reads the failure falls in Open or in ReadRows; either way it must come out
  // as kStream.
  for (int good_reads = 0; good_reads < 4; ++good_reads) {
    FailingSource source(good, good_reads);
    BmpPicture picture;
    Status s = picture.Open(source);
    if (s == Status::kOk) {
      const int32_t row = 0;
      s = picture.ReadRows({&row, 1}, [](size_t, BmpPicture::Row) { return Status::kOk; });
    }
    EXPECT_EQ(s, Status::kStream) << good_reads;
  }
}

TEST(BmpPicture, FinishLeavesTheStreamAfterThePixels) {
  Bytes file = File(1, 1, 24, 0, 0, 0, {1, 2, 3, 0});
  file.insert(file.end(), {9, 9, 9});  // something after the picture
  MemorySource source(file.data(), int64_t(file.size()));
  BmpPicture picture;
  ASSERT_EQ(picture.Open(source), Status::kOk);
  // Only Open ran, yet Finish moves to 58, the 54 header bytes plus one row of 3 bytes padded to
  // 4, not to the end of the source.
  picture.Finish();
  EXPECT_EQ(source.Position(), 58);
  const Bytes rle = File(2, 1, 8, 1, 2, 8, {0, 0, 0, 0, 9, 9, 9, 0, 2, 1, 0, 1, 7, 7});
  MemorySource rle_source(rle.data(), int64_t(rle.size()));
  BmpPicture rle_picture;
  ASSERT_EQ(rle_picture.Open(rle_source), Status::kOk);
  const int32_t row = 0;
  ASSERT_EQ(rle_picture.ReadRows({&row, 1}, [](size_t, BmpPicture::Row) { return Status::kOk; }),
            Status::kOk);
  // For RLE the end is the end-of-picture code: 8 palette bytes and the 4 data bytes 2, 1, 0, 1,
  // stopping before the trailing 7, 7.
  rle_picture.Finish();
  EXPECT_EQ(rle_source.Position(), 54 + 8 + 4);
}

}  // namespace
}  // namespace fm
