#pragma once
// Binding the detector and aligner, and finding the largest face of a
// picture with its landmark values.
#include <cstdint>

#include "byte_source.h"
#include "facematch.h"
#include "vendor_api.h"

namespace fm {

void BindFaceLibraries(const char* folder);
void ReleaseFaceLibraries();

// Area of a face box, |(X2 - X1) * (Y2 - Y1)|, without overflow.
uint64_t FaceBoxArea(const FaceNode& face);

int32_t FindFaceArea(ByteSource& source, FaceArea& area);

}  // namespace fm
