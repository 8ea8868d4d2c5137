/*
 * Parses a BMP file's headers once in Open, then hands chosen rows to a caller's sink. ReadHeaders
 * sets the size, coding, bit-field channels and palette. For raw data it then checks that the last
 * pixel byte exists; for RLE data it only notes the header's byte limit. ReadRows fetches raw rows
 * by seeking to each stored row, but decodes RLE data from its start into palette indexes for the
 * wanted rows. Pixel and ConvertRow turn a fetched row into blue-green-red bytes using the state
 * Open set, and Finish places the source after the pixel data once that end is known.
 */
#include "bmp_picture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace fm {

namespace {

// These are the values of the header's compression field that ReadHeaders accepts; any other value
// is malformed.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// These read little-endian whatever the host's byte order: bytes 0x34 0x12 give 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// Reads up to `count` bytes; the number read, or -1 when the source failed.
int64_t ReadUpTo(ByteSource& source, uint8_t* buffer, int64_t count) {
  int64_t done = 0;
  // The loop is needed because a source may return fewer bytes than asked for.
  while (done < count) {
    const int64_t n = source.Read(buffer + done, count - done);
    // A count above what was asked is taken as failure, and 0 ends the loop early, so a short
    // stream gives a short count rather than an error.
    if (n < 0 || n > count - done) return -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

// This tells a failed source (kStream) apart from a stream that ended too soon (kMalformed).
Status ReadExact(ByteSource& source, uint8_t* buffer, int64_t count) {
  const int64_t n = ReadUpTo(source, buffer, count);
  if (n < 0) return Status::kStream;
  return n == count ? Status::kOk : Status::kMalformed;
}

// Bytes of RLE data, read through a buffer, never past `limit`.
class RleBytes {
 public:
  // position_ counts bytes consumed from `start`, so after decoding it is the stream position just
  // past the last byte used; limit_ is how many bytes may still be read from the source.
  RleBytes(ByteSource& source, int64_t start, int64_t limit)
      : source_(source), position_(start), limit_(limit) {}
  // The next byte, -1 at the end of the data, -2 when the source failed.
  int Next() {
    // The buffer is refilled only when used up, and never with more than the remaining limit, so
    // decoding never consumes bytes beyond the header's image size.
    if (at_ == filled_) {
      if (limit_ == 0) return -1;
      const int64_t want = std::min<int64_t>(kBufferSize, limit_);
      const int64_t n = ReadUpTo(source_, buffer_.data(), want);
      if (n < 0) return -2;
      if (n == 0) return -1;
      filled_ = static_cast<size_t>(n);
      at_ = 0;
      limit_ -= n;
    }
    ++position_;
    return buffer_[at_++];
  }
  int64_t Position() const { return position_; }

 private:
  ByteSource& source_;
  int64_t position_;
  int64_t limit_;
  // On the heap: the host's thread may have a small stack.
  static constexpr int64_t kBufferSize = 65536;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kBufferSize);
  size_t filled_ = 0;
  size_t at_ = 0;
};

}  // namespace

// The source's address is kept for ReadRows and Finish, so the source must stay alive while the
// picture is used.
Status BmpPicture::Open(ByteSource& source) {
  source_ = &source;
  if (!source.Seek(0)) return Status::kStream;
  return ReadHeaders();
}

Status BmpPicture::ReadHeaders() {
  uint8_t file_header[14];
  const int64_t got = ReadUpTo(*source_, file_header, sizeof file_header);
  if (got < 0) return Status::kStream;
  if (got == 0) return Status::kOk;  // an empty stream: a picture of 0 x 0
  if (got < 14 || file_header[0] != 'B' || file_header[1] != 'M') return Status::kMalformed;
  // This is the pixel data's offset from the start of the file; it is checked against the end of
  // the headers later.
  data_offset_ = U32(file_header + 10);

  uint8_t info[124];
  // The info header's first four bytes give its own size, which decides its layout and how much
  // more to read; `info` fits the largest accepted size.
  if (Status s = ReadExact(*source_, info, 4); s != Status::kOk) return s;
  const uint32_t info_size = U32(info);
  if (info_size != 12 && info_size != 40 && info_size != 52 && info_size != 56 &&
      info_size != 108 && info_size != 124)
    return Status::kMalformed;
  if (Status s = ReadExact(*source_, info + 4, info_size - 4); s != Status::kOk) return s;

  int64_t width, height;
  uint32_t compression = kRgb, colours_used = 0;
  uint32_t image_size = 0;
  // Palette entries take four bytes, except after the 12-byte header, where they take three.
  int palette_entry = 4;
  if (info_size == 12) {
    width = U16(info + 4);
    height = U16(info + 6);
    bits_ = U16(info + 10);
    palette_entry = 3;
  } else {
    width = I32(info + 4);
    height = I32(info + 8);
    bits_ = U16(info + 14);
    compression = U32(info + 16);
    image_size = U32(info + 20);
    colours_used = U32(info + 32);
  }
  // A negative height marks rows stored top row first; its magnitude is the height.
  if (width < 0) return Status::kMalformed;
  top_down_ = height < 0;
  height = top_down_ ? -height : height;

  if (bits_ != 1 && bits_ != 4 && bits_ != 8 && bits_ != 16 && bits_ != 24 && bits_ != 32)
    return Status::kMalformed;
  switch (compression) {
    case kRgb: coding_ = Coding::kRaw; break;
    case kRle8: if (bits_ != 8) return Status::kMalformed; coding_ = Coding::kRle8; break;
    case kRle4: if (bits_ != 4) return Status::kMalformed; coding_ = Coding::kRle4; break;
    case kBitFields:
    case kAlphaBitFields:
      if (bits_ != 16 && bits_ != 32) return Status::kMalformed;
      bit_fields_ = true;
      break;
    default: return Status::kMalformed;
  }
  // Compressed data is accepted only bottom-up.
  if (coding_ != Coding::kRaw && top_down_) return Status::kMalformed;
  // The products are taken in int64, so they cannot overflow before the limits apply.
  if (width > FM_MAX_DIMENSION || height > FM_MAX_DIMENSION || width * height > FM_MAX_PIXELS)
    return Status::kMalformed;

  // This is the position right after the headers, where the bit-field masks and the palette
  // follow.
  int64_t after_headers = 14 + static_cast<int64_t>(info_size);
  if (bit_fields_) {
    // After the 40-byte header the masks follow as 12 bytes, or 16 in the alpha form; ReadMasks
    // uses only the first three.
    if (info_size == 40) {
      const int extra = compression == kAlphaBitFields ? 16 : 12;
      if (Status s = ReadExact(*source_, info + 40, extra); s != Status::kOk) return s;
      after_headers += extra;
    }
    if (Status s = ReadMasks(info + 40); s != Status::kOk) return s;
  } else if (bits_ == 16) {
    // Uncompressed 16- and 32-bit pictures get fixed default masks, parsed the same way as stored
    // ones.
    const uint8_t masks[12] = {0x00, 0x7C, 0, 0, 0xE0, 0x03, 0, 0, 0x1F, 0, 0, 0};
    ReadMasks(masks);
  } else if (bits_ == 32) {
    const uint8_t masks[12] = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
    ReadMasks(masks);
  }
  if (bits_ <= 8) {
    // The palette holds colours_used entries capped at 2^bits, or 2^bits when colours_used is 0:
    // at 4 bits, colours_used 20 gives 16.
    const uint32_t most = 1u << bits_;
    const uint32_t count = colours_used == 0 ? most : std::min(colours_used, most);
    if (Status s = ReadPalette(after_headers, count, palette_entry); s != Status::kOk) return s;
  }

  width_ = static_cast<int32_t>(width);
  height_ = static_cast<int32_t>(height);
  // A zero dimension ends here with both set to 0, after the palette was read.
  if (Empty()) {
    width_ = height_ = 0;
    return Status::kOk;
  }
  if (data_offset_ < after_headers) return Status::kMalformed;
  // Rows are padded to four bytes: width 3 at 24 bits is 72 bits, and (72 + 31) / 32 * 4 = 12
  // bytes.
  stride_ = (width * bits_ + 31) / 32 * 4;
  if (coding_ != Coding::kRaw) {
    // RLE data has no fixed size, so only the header's byte count is kept; the data's end becomes
    // known while decoding.
    rle_limit_ = image_size;
    return Status::kOk;
  }
  data_end_ = data_offset_ + stride_ * height_;
  return CheckDataPresent();
}

Status BmpPicture::ReadMasks(const uint8_t* at) {
  const int limit_bits = bits_;
  uint32_t seen = 0;
  for (int i = 0; i < 3; ++i) {
    Channel& c = channels_[i];
    c.mask = U32(at + 4 * i);
    // A mask must be non-zero, fit within bits_, and share no bits with earlier masks; the shift
    // test is skipped at 32 bits, where the shift would be undefined.
    if (c.mask == 0 || (limit_bits < 32 && c.mask >> limit_bits) || (c.mask & seen))
      return Status::kMalformed;
    seen |= c.mask;
    c.shift = std::countr_zero(c.mask);
    // max is the mask moved down to bit 0, and adding 1 to a single run of ones gives a power of
    // two. For example, 0x03E0 gives shift 5 and max 31, with 31 & 32 == 0, while 0x5 gives max 5,
    // with 5 & 6 != 0.
    c.max = c.mask >> c.shift;
    if ((c.max & (c.max + 1)) != 0) return Status::kMalformed;  // not one run of bits
  }
  return Status::kOk;
}

// All entries are read at offset in one block, and the first three bytes of each are kept.
Status BmpPicture::ReadPalette(int64_t offset, uint32_t count, int entry_size) {
  std::vector<uint8_t> raw(static_cast<size_t>(count) * entry_size);
  if (!source_->Seek(offset)) return Status::kStream;
  if (Status s = ReadExact(*source_, raw.data(), static_cast<int64_t>(raw.size()));
      s != Status::kOk)
    return s;
  palette_.resize(count);
  for (uint32_t i = 0; i < count; ++i)
    std::memcpy(palette_[i].data(), raw.data() + static_cast<size_t>(i) * entry_size, 3);
  return Status::kOk;
}

// The rows are fetched on demand, so a truncated file is found by reading
// the last byte of pixel data before anything else.
Status BmpPicture::CheckDataPresent() {
  // last is the final byte of real pixels in the last stored row, padding excluded: width 3, 24
  // bits, height 2 and offset 54 give 54 + 12 + 9 - 1 = 74.
  const int64_t row_bytes = (static_cast<int64_t>(width_) * bits_ + 7) / 8;
  const int64_t last = data_offset_ + stride_ * (height_ - 1) + row_bytes - 1;
  uint8_t byte;
  if (!source_->Seek(last)) return Status::kStream;
  return ReadExact(*source_, &byte, 1);
}

Status BmpPicture::ReadRows(std::span<const int32_t> rows,
                            const std::function<Status(size_t, Row)>& sink) {
  // Rows are checked before anything is read, so a bad list fails with nothing passed to the sink.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] < 0 || rows[i] >= height_ || (i > 0 && rows[i] <= rows[i - 1]))
      return Status::kMalformed;
  if (Empty() || rows.empty()) return Status::kOk;
  return coding_ == Coding::kRaw ? ReadRawRows(rows, sink) : ReadRleRows(rows, sink);
}

Status BmpPicture::ReadRawRows(std::span<const int32_t> rows,
                               const std::function<Status(size_t, Row)>& sink) {
  const int64_t row_bytes = (static_cast<int64_t>(width_) * bits_ + 7) / 8;
  row_buffer_.resize(static_cast<size_t>(row_bytes));
  for (size_t i = 0; i < rows.size(); ++i) {
    // A bottom-up file stores the top row last: at height 4, row 0 is stored row 3.
    const int64_t stored = top_down_ ? rows[i] : height_ - 1 - rows[i];
    if (!source_->Seek(data_offset_ + stored * stride_)) return Status::kStream;
    // row_buffer_ is reused, so a Row handed to the sink holds its data only until the next row is
    // read.
    if (Status s = ReadExact(*source_, row_buffer_.data(), row_bytes); s != Status::kOk) return s;
    if (Status s = sink(i, Row{row_buffer_.data()}); s != Status::kOk) return s;
  }
  return Status::kOk;
}

// RLE data cannot be entered in the middle: it is decoded from the start,
// keeping only the wanted rows, one palette index per pixel.
Status BmpPicture::ReadRleRows(std::span<const int32_t> rows,
                               const std::function<Status(size_t, Row)>& sink) {
  const size_t w = static_cast<size_t>(width_);
  // This holds decoded indexes for the wanted rows only, one byte per pixel; pixels the data skips
  // stay at index 0.
  std::vector<uint8_t> kept(rows.size() * w, 0);
  // Stored rows only go upwards, so the wanted rows are met from the last.
  size_t next_wanted = rows.size();
  int64_t slot_row = -1;
  uint8_t* slot = nullptr;  // where stored row `slot_row` is kept, if wanted
  // For rows {1, 3} of a height-4 picture, stored row 0 is top row 3 and goes to slot 1, and
  // stored row 1 (top row 2) is dropped. Stored row 2 (top row 1) goes to slot 0, and stored row 3
  // finds no slot.
  auto slot_of = [&](int64_t stored) {
    if (stored != slot_row) {
      slot_row = stored;
      const int64_t top = height_ - 1 - stored;
      while (next_wanted > 0 && rows[next_wanted - 1] > top) --next_wanted;
      slot = next_wanted > 0 && rows[next_wanted - 1] == top
                 ? kept.data() + (next_wanted - 1) * w
                 : nullptr;
    }
    return slot;
  };

  if (!source_->Seek(data_offset_)) return Status::kStream;
  RleBytes in(*source_, data_offset_,
              rle_limit_ > 0 ? rle_limit_ : std::numeric_limits<int64_t>::max());
  const bool four = coding_ == Coding::kRle4;
  const size_t colours = palette_.size();
  int64_t x = 0, y = 0;
  auto put = [&](int index) {
    // Each pixel is checked against the picture's bounds and the palette, so kept rows hold only
    // valid indexes.
    if (x >= width_ || y >= height_ || static_cast<size_t>(index) >= colours) return false;
    if (uint8_t* row = slot_of(y)) row[x] = static_cast<uint8_t>(index);
    ++x;
    return true;
  };
  for (;;) {
    const int count = in.Next();
    if (count == -2) return Status::kStream;
    if (count == -1) {
      if (y >= height_) break;  // ended after the last row without an end mark
      return Status::kMalformed;
    }
    const int value = in.Next();
    if (value == -2) return Status::kStream;
    if (value == -1) return Status::kMalformed;
    if (count > 0) {  // a run of one index (RLE4: two alternating ones)
      for (int k = 0; k < count; ++k) {
        // An RLE4 run starts with the high nibble and then alternates: count 3 of 0x12 gives 1, 2,
        // 1.
        const int index = four ? (k % 2 == 0 ? value >> 4 : value & 0x0F) : value;
        if (!put(index)) return Status::kMalformed;
      }
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      // y may reach height_ after the last row's end of line; any further end of line is
      // malformed.
      if (++y > height_) return Status::kMalformed;
    } else if (value == 1) {  // end of picture
      break;
    } else if (value == 2) {  // move right and up
      const int dx = in.Next(), dy = in.Next();
      if (dx < 0 || dy < 0) return dx == -2 || dy == -2 ? Status::kStream : Status::kMalformed;
      x += dx;
      y += dy;
      // A move may land exactly on the right or top edge, but put rejects any pixel written there.
      if (x > width_ || y > height_) return Status::kMalformed;
    } else {  // `value` literal indexes, padded to an even number of bytes
      // RLE4 literals pack two indexes a byte, so 5 indexes take 3 bytes. When value is odd, the
      // low nibble of the last byte is skipped, and an odd byte count is followed by one pad byte.
      const int bytes = four ? (value + 1) / 2 : value;
      for (int k = 0; k < bytes; ++k) {
        const int b = in.Next();
        if (b < 0) return b == -2 ? Status::kStream : Status::kMalformed;
        if (four) {
          if (!put(b >> 4)) return Status::kMalformed;
          if (2 * k + 1 < value && !put(b & 0x0F)) return Status::kMalformed;
        } else if (!put(b)) {
          return Status::kMalformed;
        }
      }
      if (bytes % 2 == 1) {
        const int pad = in.Next();
        if (pad < 0) return pad == -2 ? Status::kStream : Status::kMalformed;
      }
    }
  }
  // This is kept so Finish can place the source after the RLE data; the sink runs only after
  // decoding ends.
  data_end_ = in.Position();
  for (size_t i = 0; i < rows.size(); ++i)
    if (Status s = sink(i, Row{kept.data() + i * w}); s != Status::kOk) return s;
  return Status::kOk;
}

uint8_t BmpPicture::Expand(uint32_t value, const Channel& c) const {
  // This scales a channel to 0..255 with rounding: a 5-bit field (max 31) holding 16 gives (4080 +
  // 15) / 31 = 132.
  const uint64_t v = (value & c.mask) >> c.shift;
  return static_cast<uint8_t>((v * 255 + c.max / 2) / c.max);
}

bool BmpPicture::Pixel(Row row, int32_t x, uint8_t bgr[3]) const {
  const uint8_t* d = row.data;
  unsigned index;
  if (coding_ != Coding::kRaw) {
    // Rows fetched from RLE data already hold one index per pixel.
    index = d[x];
  } else {
    switch (bits_) {
      // One-bit pixels come most significant bit first: x 10 is bit 5 of byte 1. At 4 bits, an
      // even x is the high nibble.
      case 1: index = (d[x >> 3] >> (7 - (x & 7))) & 1u; break;
      case 4: index = (d[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0Fu; break;
      case 8: index = d[x]; break;
      case 16: {
        const uint32_t v = U16(d + 2 * static_cast<size_t>(x));
        // channels_ is ordered red, green, blue, so it is read backwards to fill blue, green, red.
        bgr[0] = Expand(v, channels_[2]);
        bgr[1] = Expand(v, channels_[1]);
        bgr[2] = Expand(v, channels_[0]);
        return true;
      }
      case 24: std::memcpy(bgr, d + 3 * static_cast<size_t>(x), 3); return true;
      // Only 32 bits reaches here, since the headers accept no other raw depth above 24.
      default: {
        const uint32_t v = U32(d + 4 * static_cast<size_t>(x));
        bgr[0] = Expand(v, channels_[2]);
        bgr[1] = Expand(v, channels_[1]);
        bgr[2] = Expand(v, channels_[0]);
        return true;
      }
    }
  }
  // Depths of 8 or less and all RLE rows go through the palette, where an index past its end gives
  // false.
  if (index >= palette_.size()) return false;
  std::memcpy(bgr, palette_[index].data(), 3);
  return true;
}

bool BmpPicture::ConvertRow(Row row, uint8_t* out) const {
  // Raw 24-bit rows are stored as the same triples Pixel's 24-bit case copies, so the whole row is
  // copied at once.
  if (coding_ == Coding::kRaw && bits_ == 24) {
    std::memcpy(out, row.data, static_cast<size_t>(width_) * 3);
    return true;
  }
  for (int32_t x = 0; x < width_; ++x)
    if (!Pixel(row, x, out + 3 * static_cast<size_t>(x))) return false;
  return true;
}

Status BmpPicture::Finish() {
  // data_end_ is 0 when the end is unknown, for an empty picture or for RLE rows never decoded;
  // the source is then left where it is.
  if (data_end_ > 0 && !source_->Seek(data_end_)) return Status::kStream;
  return Status::kOk;
}

}  // namespace fm
