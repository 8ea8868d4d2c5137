// Code page conversion through the platform's own tables.
#include <windows.h>

#include <cstring>

#include "../card_text.h"
#include "common/win32/wide_text.h"

namespace kx {
namespace {

// UTF-16LE bytes are copied straight into wchar_t units. An odd trailing byte becomes U+FFFD, so 5
// bytes give 2 characters plus U+FFFD.
std::optional<std::wstring> ToWide(std::string_view bytes, unsigned code_page) {
  if (code_page == kCodePageUtf16Le) {  // not a code page MultiByteToWideChar takes
    std::wstring wide(bytes.size() / 2, L'\0');
    std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
    if (bytes.size() % 2) wide.push_back(L'\xFFFD');
    return wide;
  }
  // Empty input is settled here because a zero answer from the size query below would otherwise
  // read as an unknown code page. CP_ACP is accepted as it stands.
  if (bytes.empty()) return IsValidCodePage(code_page) || code_page == CP_ACP ? std::optional<std::wstring>(L"")
                                                                             : std::nullopt;
  // The first call only measures the wide length; the second call fills a string of exactly that
  // length.
  const int n = MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return wide;
}

}  // namespace

std::optional<std::string> CodePageToUtf8(std::string_view bytes, unsigned code_page) {
  auto wide = ToWide(bytes, code_page);
  if (!wide) return std::nullopt;
  return WideToUtf8(*wide);
}

std::optional<std::string> Utf8ToCodePage(std::string_view utf8, unsigned code_page) {
  // For UTF-16LE the wide string's own 2-byte units are the answer, copied byte for byte.
  const std::wstring wide = Utf8ToWide(utf8);
  if (code_page == kCodePageUtf16Le) {
    std::string out(wide.size() * 2, '\0');
    std::memcpy(out.data(), wide.data(), out.size());
    return out;
  }
  if (wide.empty()) return std::string();
  BOOL lossy = FALSE;
  // The used-default flag is not accepted for the UTF code pages, so for these no lossy pointer is
  // passed.
  const bool utf = code_page == CP_UTF8 || code_page == CP_UTF7;
  const int n = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                    utf ? nullptr : &lossy);
  // lossy is set when a character had to be replaced by the default character. The text is then
  // refused, so callers never receive a silently altered text.
  if (n <= 0 || lossy) return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace kx
