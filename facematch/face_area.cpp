#include "face_area.h"

#include <memory>
#include <new>
#include <numeric>
#include <string>
#include <vector>

#include "bmp_picture.h"
#include "grey.h"

namespace fm {

namespace {

constexpr int32_t kWidestRow = 32768;

// The handles of the bound libraries, shared by every call.
void* detector = nullptr;
void* aligner = nullptr;

// Frees whatever the libraries handed out, on every path.
struct FaceList {
  FaceNode* first;
  ~FaceList() {
    if (first) free_face_list(first);
  }
};

// Reads the 24-bit picture as grey bytes, top row first: each row is turned
// grey in a row buffer and its blue bytes gathered.
int32_t ReadGreyPicture(ByteSource& source, std::unique_ptr<uint8_t[]>& grey, GreyImage& image) {
  BmpPicture picture;
  if (Status s = picture.Open(source); s != Status::kOk) return ResultCode(s);
  image = GreyImage{nullptr, 0, 0, 1};
  if (picture.Empty()) return 0;
  if (picture.BitsPerPixel() != 24) return FM_E_NOT_24_BIT;
  if (picture.Width() > kWidestRow) return FM_E_TOO_WIDE;

  const size_t width = static_cast<size_t>(picture.Width());
  grey.reset(new (std::nothrow) uint8_t[width * static_cast<size_t>(picture.Height())]);
  if (!grey) return FM_E_NO_MEMORY;
  std::vector<int32_t> rows(static_cast<size_t>(picture.Height()));
  std::iota(rows.begin(), rows.end(), 0);
  std::vector<uint8_t> row_pixels(width * 3);
  Status s = picture.ReadRows(rows, [&](size_t i, BmpPicture::Row row) {
    if (!picture.ConvertRow(row, row_pixels.data())) return Status::kMalformed;
    GreyPixels(row_pixels.data(), width);
    uint8_t* out = grey.get() + i * width;
    for (size_t x = 0; x < width; ++x) out[x] = row_pixels[3 * x];
    return Status::kOk;
  });
  if (s != Status::kOk) return ResultCode(s);
  picture.Finish();
  image = GreyImage{grey.get(), picture.Width(), picture.Height(), 1};
  return 0;
}

}  // namespace

void BindFaceLibraries(const char* folder) {
  const std::string base = folder ? folder : "";
  const std::string detector_path = base + "KXdetect.dll";
  const std::string aligner_path = base + "KXalign.dll";
  detector = get_face_detector(detector_path.c_str());
  aligner = get_face_aligner(aligner_path.c_str());
}

// Forgetting the handles keeps a later GetFaceArea or a second freeFR from
// handing released objects back to the libraries.
void ReleaseFaceLibraries() {
  if (detector) free_detector(detector);
  if (aligner) free_aligner(aligner);
  detector = nullptr;
  aligner = nullptr;
}

uint64_t FaceBoxArea(const FaceNode& face) {
  const int64_t width = static_cast<int64_t>(face.X2) - face.X1;
  const int64_t height = static_cast<int64_t>(face.Y2) - face.Y1;
  return static_cast<uint64_t>(width < 0 ? -width : width) *
         static_cast<uint64_t>(height < 0 ? -height : height);
}

int32_t FindFaceArea(ByteSource& source, FaceArea& area) {
  if (!detector || !aligner) return FM_E_NOT_READY;
  std::unique_ptr<uint8_t[]> grey;
  GreyImage image{};
  if (int32_t code = ReadGreyPicture(source, grey, image); code != 0) return code;

  uint64_t largest = 0;
  {
    FaceList faces{detect(detector, &image)};
    if (!faces.first) return FM_NO_FACE;
    for (const FaceNode* face = faces.first; face; face = face->Next) {
      const uint64_t size = FaceBoxArea(*face);
      if (size > largest) {
        largest = size;
        area.X1 = face->X1;
        area.Y1 = face->Y1;
        area.X2 = face->X2;
        area.Y2 = face->Y2;
        area.Extra1 = face->Extra1;
        area.Extra2 = face->Extra2;
      }
    }
  }  // the list is freed here, before the aligner runs
  if (largest == 0) return FM_ONLY_EMPTY_FACES;

  FaceNode chosen{area.X1, area.Y1, area.X2, area.Y2, area.Extra1, area.Extra2, nullptr};
  int32_t* marks = align(aligner, &image, &chosen);
  if (!marks) return FM_FACE_NO_MARKS;
  for (int i = 0; i < 10; ++i) area.Marks[i] = marks[i];
  free_landmarks(marks);
  return FM_FACE_AND_MARKS;
}

}  // namespace fm
