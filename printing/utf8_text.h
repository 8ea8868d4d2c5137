#pragma once
// UTF-8 validation of texts that come from outside (job texts from pages).
#include <string_view>

namespace kx {

// Whether `text` is well-formed UTF-8 without NUL bytes: no stray or
// overlong sequences, no surrogates, nothing beyond U+10FFFF.
bool IsUtf8WithoutNul(std::string_view text);

}  // namespace kx
