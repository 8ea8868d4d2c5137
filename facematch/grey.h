#pragma once
// Grey value of a blue-green-red pixel: (red*0.3 + green*0.59) + blue*0.11
// in extended precision, rounded to the nearest integer, halves to even.
#include <cstddef>
#include <cstdint>

namespace fm {

// The formula itself, step by step in extended precision. Call it inside an
// ExtendedPrecision scope.
uint8_t GreyByFormula(uint8_t blue, uint8_t green, uint8_t red);

// Turns `count` pixels of 3 bytes (blue, green, red) grey in place; gives
// the same bytes as GreyByFormula for every colour. Sets up its own
// ExtendedPrecision scope.
void GreyPixels(uint8_t* pixels, size_t count);

}  // namespace fm
