// The eight exports of FaceMatch. No failure leaves them: every path ends in
// a result code (the only exception the code below can raise is a failed
// allocation).
#define FACEMATCH_BUILDING 1
#include "facematch.h"

#include <bit>
#include <cstring>
#include <new>

#include "face_area.h"
#include "feature_text.h"
#include "grey.h"
#include "percent.h"
#include "picture_hash.h"
#include "platform.h"
#include "settings.h"
#include "token.h"

extern "C" {

// Any exception is swallowed, because this export has no result to report it in.
FM_API void FM_CALL initFR(const char* folder) {
  try {
    fm::BindFaceLibraries(folder);
  } catch (...) {
  }
}

FM_API void FM_CALL freeFR(void) {
  try {
    fm::ReleaseFaceLibraries();
  } catch (...) {
  }
}

// A missing stream or area gives FM_E_ARGUMENT before anything is read; otherwise FindFaceArea's
// code is returned as it is.
FM_API int32_t FM_CALL GetFaceArea(FMStreamRef stream, FaceArea* area) {
  try {
    const auto source = fm::platform::HostStream(stream);
    if (!source || !area) return FM_E_ARGUMENT;
    return fm::FindFaceArea(*source, *area);
  } catch (...) {
    return FM_E_NO_MEMORY;
  }
}

FM_API void FM_CALL GreyBmp(FMBitmapRef bitmap) {
  try {
    fm::platform::ForEachBitmapRow(bitmap, [](uint8_t* pixels, int32_t width) {
      fm::GreyPixels(pixels, static_cast<size_t>(width));
    });
  } catch (...) {
  }
}

FM_API int32_t FM_CALL GetHammingDistance(FMStreamRef first, FMStreamRef second) {
  try {
    const auto a = fm::platform::HostStream(first);
    const auto b = fm::platform::HostStream(second);
    if (!a || !b) return FM_E_ARGUMENT;
    // The first picture's error is returned before the second picture is hashed.
    const fm::HashResult ha = fm::PictureHash(*a);
    if (ha.code != 0) return ha.code;
    const fm::HashResult hb = fm::PictureHash(*b);
    if (hb.code != 0) return hb.code;
    // The distance is the number of differing hash bits: hashes that differ in 3 bits give 3.
    return std::popcount(ha.hash ^ hb.hash);
  } catch (...) {
    return FM_E_NO_MEMORY;
  }
}

FM_API int32_t FM_CALL FaceRecognize(const char* first, const char* second, char* distance) {
  try {
    // The separator from Settings is used both to read the two texts and to write the distance.
    return fm::CompareFeatureTexts(first, second, distance, fm::Settings().decimal_separator);
  } catch (...) {
    return FM_E_NO_MEMORY;
  }
}

// There is no try block here: Percent is called directly.
FM_API float FM_CALL GetPercent(float score) { return fm::Percent(score); }

FM_API int32_t FM_CALL FRGetToken(char* token) {
  try {
    if (!token) return FM_E_TOKEN;
    const auto text =
        fm::TokenForDate(fm::platform::LocalDateNumber(), fm::Settings().date_multiplier);
    if (!text) {
      // On failure the caller still gets a terminated, empty text.
      token[0] = '\0';
      return FM_E_TOKEN;
    }
    // The terminator is copied too, so token must hold size + 1 bytes.
    std::memcpy(token, text->c_str(), text->size() + 1);
    return FM_TOKEN_OK;
  } catch (...) {
    if (token) token[0] = '\0';
    return FM_E_TOKEN;
  }
}

}  // extern "C"
