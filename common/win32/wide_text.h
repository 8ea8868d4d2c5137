#pragma once
// UTF-8 <-> UTF-16 <-> code page conversions for the Windows platform files.
#include <string>
#include <string_view>

namespace kx {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
// Characters the code page lacks become the system's default character.
std::string WideToCodePage(std::wstring_view wide, unsigned code_page);
std::wstring CodePageToWide(std::string_view bytes, unsigned code_page);

}  // namespace kx
