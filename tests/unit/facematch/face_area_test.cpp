/*
 * Checks FindFaceArea and the binding of the standin detector and aligner, which answer from text
 * files in a temporary folder and log what they were called with. SetUp clears both logs, each
 * test binds with BindFaceLibraries before finding, and TearDown releases with
 * ReleaseFaceLibraries. FindFaceArea reads a 24-bit BMP from a MemorySource and hands a
 * one-channel grey image to the detector. It picks the largest face and has the list freed before
 * the aligner runs on that face. The six face fields and ten marks of the FaceArea are filled
 * according to what each step returned.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "facematch/byte_source.h"
#include "facematch/face_area.h"
#include "facematch/standins/standin_log.h"
#include "test_bmp.h"

namespace fm {
namespace {

namespace fs = std::filesystem;

// A folder of model files for the stand-ins, removed afterwards.
class ModelFolder {
 public:
  ModelFolder() {
    // Random seed, object address and a per-process serial make the folder name differ between
    // fixtures and between runs.
    static int serial = 0;
    path_ = fs::temp_directory_path() /
            ("facematch-models-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" + std::to_string(serial++));
    fs::create_directories(path_);
  }
  ~ModelFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(path_ / name) << text;
  }
  // The trailing slash is needed because the folder text and the file name are joined with nothing
  // between them.
  std::string Folder() const { return path_.string() + "/"; }

 private:
  fs::path path_;
};

class FaceAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin_detect_reset();
    standin_align_reset();
  }
  // Releasing after every test means the next one starts with nothing bound.
  void TearDown() override { ReleaseFaceLibraries(); }

  void Bind(const std::string& faces, const std::string& marks = "marks 1 2 3 4 5 6 7 8 9 10\n") {
    models_.Write("KXdetect.dll", faces);
    models_.Write("KXalign.dll", marks);
    BindFaceLibraries(models_.Folder().c_str());
  }

  int32_t Find(const std::vector<uint8_t>& file, FaceArea& area) {
    MemorySource source(file.data(), int64_t(file.size()));
    return FindFaceArea(source, area);
  }

  static std::vector<uint8_t> Picture(int32_t width = 4, int32_t height = 3) {
    // Mid-grey 4 by 3 by default; the detector answers from its text, not from the pixels.
    std::vector<uint8_t> bgr(size_t(width) * height * 3, 128);
    size_t size = 0;
    uint8_t* file = test_bmp24(width, height, 0, bgr.data(), &size);
    std::vector<uint8_t> out(file, file + size);
    free(file);
    return out;
  }

  static FaceArea Untouched() {
    FaceArea area;
    int32_t* fields = &area.X1;
    // Each of the 16 int32 fields from X1 on gets its own value, -7000 to -7015, so a stray write
    // shows; Marks[i] is then -7006 - i.
    for (int i = 0; i < 16; ++i) fields[i] = -7000 - i;
    return area;
  }

  ModelFolder models_;
};

TEST_F(FaceAreaTest, DetectorAndAlignerPathsFollowTheFolderText) {
  // The folder text is a bare prefix: a trailing backslash is kept, none is added after models,
  // and null means no prefix.
  BindFaceLibraries("C:\\models\\");
  EXPECT_STREQ(standin_detect_log()->last_path, "C:\\models\\KXdetect.dll");
  EXPECT_STREQ(standin_align_log()->last_path, "C:\\models\\KXalign.dll");
  BindFaceLibraries("models");
  EXPECT_STREQ(standin_detect_log()->last_path, "modelsKXdetect.dll");
  BindFaceLibraries(nullptr);
  EXPECT_STREQ(standin_detect_log()->last_path, "KXdetect.dll");
  EXPECT_STREQ(standin_align_log()->last_path, "KXalign.dll");
  // Neither file exists: both factories gave null, so nothing is detected.
  FaceArea area = Untouched();
  // With no detector the call stops before detection.
  EXPECT_EQ(Find(Picture(), area), FM_E_NOT_READY);
  EXPECT_EQ(standin_detect_log()->detect_calls, 0);
}

TEST_F(FaceAreaTest, ChoosesTheFirstStrictlyLargestFace) {
  const struct {
    const char* what;
    const char* faces;
    int32_t chosen[6];
  } cases[] = {
      {"one face", "face 1 2 11 22 5 6\n", {1, 2, 11, 22, 5, 6}},
      {"equal areas: the first", "face 0 0 10 10 1 1\nface 5 5 15 15 2 2\n", {0, 0, 10, 10, 1, 1}},
      {"a later larger one", "face 0 0 2 2 1 1\nface 0 0 10 10 2 2\nface 0 0 3 3 3 3\n",
       {0, 0, 10, 10, 2, 2}},
      {"reversed corners count by absolute area", "face 0 0 5 5 1 1\nface 20 20 10 10 2 2\n",
       {20, 20, 10, 10, 2, 2}},
      {"an empty face before a real one", "face 3 3 3 9 1 1\nface 0 0 1 1 2 2\n",
       {0, 0, 1, 1, 2, 2}},
      // 4e9 x 1 overflows 32 bits; it is still the largest.
      {"an area beyond 32 bits", "face 0 0 100 100 1 1\nface -2000000000 0 2000000000 1 2 2\n",
       {-2000000000, 0, 2000000000, 1, 2, 2}},
  };
  for (const auto& c : cases) {
    // Releasing first lets Bind make fresh detector and aligner that read this case's text.
    ReleaseFaceLibraries();
    Bind(c.faces);
    FaceArea area = Untouched();
    EXPECT_EQ(Find(Picture(), area), FM_FACE_AND_MARKS) << c.what;
    EXPECT_EQ(std::vector<int32_t>(&area.X1, &area.X1 + 6),
              std::vector<int32_t>(c.chosen, c.chosen + 6))
        << c.what;
    EXPECT_EQ(std::vector<int32_t>(area.Marks, area.Marks + 10),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))
        << c.what;
  }
}

TEST_F(FaceAreaTest, ListIsFreedBeforeAlignAndAlignGetsALoneNode) {
  // The first face, 10 by 10, is chosen although two smaller ones follow it in the list.
  Bind("face 0 0 10 10 7 8\nface 1 1 2 2 0 0\nface 2 2 3 3 0 0\n");
  FaceArea area = Untouched();
  ASSERT_EQ(Find(Picture(), area), FM_FACE_AND_MARKS);
  const StandinDetectLog* d = standin_detect_log();
  const StandinAlignLog* a = standin_align_log();
  EXPECT_EQ(d->detect_calls, 1);
  EXPECT_EQ(d->lists_freed, 1);
  EXPECT_EQ(a->align_calls, 1);
  EXPECT_EQ(a->lists_outstanding, 0);  // freed before align ran
  EXPECT_EQ(a->face.Next, nullptr);    // the chosen face was not the last
  EXPECT_EQ(a->face.X2, 10);
  EXPECT_EQ(a->face.Extra1, 7);
  EXPECT_EQ(a->face.Extra2, 8);
  EXPECT_EQ(a->last_image_address, d->last_image_address);  // the same descriptor
  // The aligner's landmark block is freed once.
  EXPECT_EQ(a->blocks_freed, 1);
}

TEST_F(FaceAreaTest, NoLandmarksKeepsTheMarks) {
  Bind("face 1 2 3 4 5 6\n", "none\n");
  FaceArea area = Untouched();
  EXPECT_EQ(Find(Picture(), area), FM_FACE_NO_MARKS);
  // The face fields are filled, but the marks keep -7006 - i and there is no landmark block to
  // free.
  EXPECT_EQ(area.X1, 1);
  EXPECT_EQ(area.Extra2, 6);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(area.Marks[i], -7006 - i);
  EXPECT_EQ(standin_align_log()->blocks_freed, 0);
}

TEST_F(FaceAreaTest, NoFaceOrOnlyEmptyFacesLeaveTheRecord) {
  const struct {
    const char* faces;
    int32_t result;
    int lists_freed;
  } cases[] = {
      {"none\n", FM_NO_FACE, 0},
      {"face 1 1 1 9 0 0\nface 4 4 8 4 0 0\n", FM_ONLY_EMPTY_FACES, 1},
  };
  for (const auto& c : cases) {
    ReleaseFaceLibraries();
    standin_detect_reset();
    standin_align_reset();
    Bind(c.faces);
    FaceArea area = Untouched();
    // Copied before the call so memcmp can prove every byte stayed the same.
    const FaceArea before = area;
    EXPECT_EQ(Find(Picture(), area), c.result) << c.faces;
    EXPECT_EQ(0, std::memcmp(&area, &before, sizeof area)) << c.faces;
    // With no face there is no list to free; with only empty faces the list is freed once, and the
    // aligner is never called.
    EXPECT_EQ(standin_detect_log()->lists_freed, c.lists_freed) << c.faces;
    EXPECT_EQ(standin_align_log()->align_calls, 0) << c.faces;
  }
}

TEST_F(FaceAreaTest, DetectorGetsTheGreyBytesTopRowFirst) {
  Bind("none\n");
  // 3 x 2: top row pure red, pure green, pure blue; bottom row white, black,
  // (red 15): 76, 150, 28 / 255, 0, 4.
  const uint8_t bgr[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 15};
  size_t size = 0;
  // 0 asks for bottom-up storage, so the top-row-first bytes the detector gets show the rows were
  // turned around.
  uint8_t* raw = test_bmp24(3, 2, 0, bgr, &size);
  const std::vector<uint8_t> file(raw, raw + size);
  free(raw);
  FaceArea area = Untouched();
  EXPECT_EQ(Find(file, area), FM_NO_FACE);
  const StandinDetectLog* d = standin_detect_log();
  EXPECT_EQ(d->last_image.Width, 3);
  EXPECT_EQ(d->last_image.Height, 2);
  EXPECT_EQ(d->last_image.Channels, 1);
  EXPECT_EQ(std::vector<uint8_t>(d->grey, d->grey + 6),
            (std::vector<uint8_t>{76, 150, 28, 255, 0, 4}));
}

TEST_F(FaceAreaTest, EmptyStreamIsAPictureOfNoPixels) {
  Bind("none\n");
  FaceArea area = Untouched();
  // Zero bytes still reach the detector, as null data at 0 by 0, and the answer is FM_NO_FACE.
  EXPECT_EQ(Find({}, area), FM_NO_FACE);
  const StandinDetectLog* d = standin_detect_log();
  EXPECT_EQ(d->detect_calls, 1);
  EXPECT_EQ(d->last_image.Data, nullptr);
  EXPECT_EQ(d->last_image.Width, 0);
  EXPECT_EQ(d->last_image.Height, 0);
}

TEST_F(FaceAreaTest, PicturesThatCannotBeUsed) {
  Bind("face 0 0 5 5 0 0\n");
  std::vector<uint8_t> eight_bit(54);
  // A 1 by 1 picture at 8 bits with one palette entry, data at 54 + 4, a valid BMP refused only
  // for its depth.
  test_bmp_headers(eight_bit.data(), 1, 1, 8, 0, 58, 4, 1);
  eight_bit.insert(eight_bit.end(), {0, 0, 0, 0, 0, 0, 0, 0});
  std::vector<uint8_t> truncated = Picture();
  // Cut to 60 bytes, inside the 36 bytes of pixel data that follow the 54 header bytes.
  truncated.resize(60);
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    int32_t result;
  } cases[] = {
      {"8 bits per pixel", eight_bit, FM_E_NOT_24_BIT},
      {"32769 pixels wide", Picture(32769, 1), FM_E_TOO_WIDE},
      {"truncated", truncated, FM_E_BMP},
      {"not a BMP", std::vector<uint8_t>(100, 'x'), FM_E_BMP},
  };
  for (const auto& c : cases) {
    FaceArea area = Untouched();
    EXPECT_EQ(Find(c.file, area), c.result) << c.what;
  }
  // None of the refused pictures reached the detector.
  EXPECT_EQ(standin_detect_log()->detect_calls, 0);
  FaceArea area = Untouched();
  // 32768 is accepted, so the width limit falls between these two.
  EXPECT_EQ(Find(Picture(32768, 1), area), FM_FACE_AND_MARKS);  // the widest allowed
}

TEST_F(FaceAreaTest, ReleasingTwiceReleasesOnce) {
  Bind("face 0 0 5 5 0 0\n");
  ReleaseFaceLibraries();
  ReleaseFaceLibraries();
  // Two releases after one bind free one detector and one aligner, and finding then answers
  // FM_E_NOT_READY.
  EXPECT_EQ(standin_detect_log()->detectors_freed, 1);
  EXPECT_EQ(standin_align_log()->aligners_freed, 1);
  FaceArea area = Untouched();
  EXPECT_EQ(Find(Picture(), area), FM_E_NOT_READY);
}

TEST(FaceBoxArea, AbsoluteAndWide) {
  // Area is |X2 - X1| * |Y2 - Y1| in 64 bits: corners (10,10) and (0,0) give 10 * 10 = 100, and
  // (0,10) and (5,0) give 5 * 10 = 50.
  EXPECT_EQ(FaceBoxArea(FaceNode{10, 10, 0, 0, 0, 0, nullptr}), 100u);
  EXPECT_EQ(FaceBoxArea(FaceNode{0, 10, 5, 0, 0, 0, nullptr}), 50u);
  // The widest span, INT32_MIN to INT32_MAX, is 4294967295 each way, and its square still fits in
  // 64 unsigned bits.
  EXPECT_EQ(FaceBoxArea(FaceNode{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, nullptr}),
            uint64_t{4294967295} * 4294967295u);
}

}  // namespace
}  // namespace fm
