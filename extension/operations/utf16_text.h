#pragma once
// Script strings are UTF-16 and may hold lone surrogates; texts inside the
// program are UTF-8. Both directions replace what cannot be carried over
// with U+FFFD, so no text is ever cut short or refused.
#include <string>
#include <string_view>

namespace kx {

std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace kx
