// FaceMatch benchmark: GetHammingDistance of two 1920 x 1080 24-bit BMPs
// held in memory (and the time to read those files), GreyBmp throughput
// against memcpy, FaceRecognize per call. Writes the two BMPs into the
// folder given as first argument, for the peer benchmark.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "facematch.h"

namespace {

using Clock = std::chrono::steady_clock;

// Byte source behind an FMStream: the picture bytes, which it does not own, and a read offset that
// MemorySeek sets and MemoryRead advances.
struct Memory {
  const std::vector<uint8_t>* bytes;
  int64_t position;
};

// Sets the offset without checking bounds; a read from beyond the end then returns 0 bytes.
int64_t MemorySeek(void* handle, int64_t offset) {
  static_cast<Memory*>(handle)->position = offset;
  return offset;
}

int64_t MemoryRead(void* handle, void* buffer, int64_t count) {
  auto* m = static_cast<Memory*>(handle);
  const int64_t size = static_cast<int64_t>(m->bytes->size());
  // Copies at most what is left: with size 100, position 90 and count 64, n is 10; a position at
  // or past the end gives n = 0 instead of a negative count.
  const int64_t n = std::max<int64_t>(0, std::min(count, size - m->position));
  if (n > 0) std::memcpy(buffer, m->bytes->data() + m->position, static_cast<size_t>(n));
  m->position += n;
  return n;
}

std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint32_t seed) {
  // Each row is padded to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16, while width
  // 1920 needs 5760, which is already a multiple of 4.
  const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
  // A 54-byte header (14 file bytes and 40 info bytes) followed by the rows; for 1920 x 1080 that
  // is 54 + 5760 * 1080 = 6220854 bytes.
  std::vector<uint8_t> file(54 + stride * height);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
  file[0] = 'B';
  file[1] = 'M';
  // Header fields at their BMP offsets: file size, pixel offset 54, info size 40, width, height,
  // one plane, 24 bits per pixel and image size; compression stays 0.
  put32(2, uint32_t(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));
  file[26] = 1;
  file[28] = 24;
  put32(34, uint32_t(stride * height));
  std::mt19937 random(seed);
  // A gradient that depends on seed, plus noise of 0 to 31 from an mt19937 seeded the same way, so
  // a given seed always yields the same file; the uint8_t cast wraps values above 255.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k)
        file[54 + y * stride + x * 3 + k] = uint8_t((x * (k + 1) + y * (seed + k)) / 8 + random() % 32);
  return file;
}

// Runs f calls times per round and returns the smallest per-call mean over all rounds, in seconds,
// so a round disturbed by other work does not raise the result.
template <typename F>
double BestSeconds(int rounds, int calls, F f) {
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) f();
    const double s = std::chrono::duration<double>(Clock::now() - start).count() / calls;
    best = std::min(best, s);
  }
  return best;
}

// Every timed result is stored into this volatile, so the compiler cannot drop the measured calls.
volatile int32_t sink;

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  const auto first = Bmp(1920, 1080, 1), second = Bmp(1920, 1080, 2);
  const std::string first_path = folder + "/first.bmp", second_path = folder + "/second.bmp";
  std::ofstream(first_path, std::ios::binary).write(reinterpret_cast<const char*>(first.data()), first.size());
  std::ofstream(second_path, std::ios::binary).write(reinterpret_cast<const char*>(second.data()), second.size());

  // GetHammingDistance on the pictures in memory.
  Memory a{&first, 0}, b{&second, 0};
  FMStream sa{&a, MemorySeek, MemoryRead}, sb{&b, MemorySeek, MemoryRead};
  const int32_t distance = GetHammingDistance(&sa, &sb);
  const double hash = BestSeconds(5, 2000, [&] { sink = GetHammingDistance(&sa, &sb); });
  std::printf("GetHammingDistance 1920x1080 24-bit (distance %d): %.2f us per call, %.2f us per picture\n",
              distance, hash * 1e6, hash * 1e6 / 2);

  // Reading one of the files (from the page cache), for comparison.
  std::vector<char> buffer(first.size());
  // Each call opens, reads and closes the file, so the open and the close count in the time.
  const double read = BestSeconds(5, 200, [&] {
    std::FILE* f = std::fopen(first_path.c_str(), "rb");
    sink = int32_t(std::fread(buffer.data(), 1, buffer.size(), f));
    std::fclose(f);
  });
  std::printf("reading one %zu-byte file: %.2f us\n", first.size(), read * 1e6);

  // GreyBmp over fresh colour pixels each time, against memcpy of as many bytes.
  const int32_t width = 1920, height = 1080;
  // 1920 * 1080 * 3 = 6220800 bytes with no row padding; the row callback below addresses rows
  // width * 3 bytes apart.
  const size_t bytes = size_t(width) * height * 3;
  std::vector<uint8_t> colours(bytes), work(bytes), copy(bytes);
  std::mt19937 random(7);
  for (auto& c : colours) c = uint8_t(random());
  struct Rows {
    uint8_t* pixels;
    int32_t width;
  } rows{work.data(), width};
  FMBitmap bitmap{&rows, width, height, [](void* handle, int32_t index) {
                    auto* r = static_cast<Rows*>(handle);
                    return r->pixels + size_t(index) * r->width * 3;
                  }};
  double grey = 1e9;
  for (int r = 0; r < 20; ++r) {
    // GreyBmp changes work in place, so each round first restores the colour pixels, outside the
    // timed span.
    std::memcpy(work.data(), colours.data(), bytes);
    const auto start = Clock::now();
    GreyBmp(&bitmap);
    grey = std::min(grey, std::chrono::duration<double>(Clock::now() - start).count());
  }
  // With one call per round, each round times a single copy; storing copy[bytes / 2] in sink keeps
  // the copy in use.
  const double copy_time = BestSeconds(20, 1, [&] { std::memcpy(copy.data(), colours.data(), bytes); sink = copy[bytes / 2]; });
  std::printf("GreyBmp 1920x1080: %.3f ms, %.2f GB/s; memcpy of the same %zu bytes: %.3f ms, %.2f GB/s\n",
              grey * 1e3, bytes / grey / 1e9, bytes, copy_time * 1e3, bytes / copy_time / 1e9);

  // FaceRecognize with two typical feature texts.
  std::string t1, t2;
  // Each text holds 128 comma-separated numbers in [-0.3, 0.3) with 8 decimals; random continues
  // from filling colours, so both texts are fixed for a run.
  std::uniform_real_distribution<double> value(-0.3, 0.3);
  char number[32];
  for (int i = 0; i < 128; ++i) {
    std::snprintf(number, sizeof number, "%s%.8f", i ? "," : "", value(random));
    t1 += number;
    std::snprintf(number, sizeof number, "%s%.8f", i ? "," : "", value(random));
    t2 += number;
  }
  char out[64];
  const int32_t result = FaceRecognize(t1.c_str(), t2.c_str(), out);
  const double recognize = BestSeconds(5, 20000, [&] { sink = FaceRecognize(t1.c_str(), t2.c_str(), out); });
  std::printf("FaceRecognize (result %d, distance %s): %.2f us per call\n", result, out, recognize * 1e6);

  // The yardstick: std::from_chars over the 256 numbers of both texts alone.
  const double parse = BestSeconds(5, 20000, [&] {
    double total = 0, v = 0;
    for (const std::string* t : {&t1, &t2})
      for (const char *p = t->data(), *end = p + t->size(); p < end;) {
        // from_chars stops at the comma and +1 skips it; after the last number p becomes end + 1,
        // which ends the loop.
        p = std::from_chars(p, end, v).ptr + 1;
        total += v;
      }
    sink = int32_t(total);
  });
  std::printf("std::from_chars of the same 256 numbers: %.2f us\n", parse * 1e6);
  return 0;
}
