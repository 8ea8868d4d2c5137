// Code page conversion through iconv. The program's 8-bit code page on POSIX
// is UTF-8, so code page 0 means UTF-8 here.
#include <errno.h>
#include <iconv.h>

#include <vector>

#include "../card_text.h"

namespace kx {
namespace {

struct CodePageName {
  unsigned code_page;
  const char* iconv_name;
};

// Windows code pages whose iconv name is not simply "CP<number>".
constexpr CodePageName kNames[] = {
    {kCodePageAnsi, "UTF-8"}, {kCodePageUtf8, "UTF-8"}, {kCodePageUtf16Le, "UTF-16LE"},
    {1201, "UTF-16BE"},       {936, "GBK"},             {950, "BIG5"},
    {54936, "GB18030"},       {20127, "ASCII"},         {20866, "KOI8-R"},
    {21866, "KOI8-U"},        {20932, "EUC-JP"},        {51949, "EUC-KR"},
    {28591, "ISO-8859-1"},    {28592, "ISO-8859-2"},    {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},    {28595, "ISO-8859-5"},    {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},    {28598, "ISO-8859-8"},    {28599, "ISO-8859-9"},
    {28605, "ISO-8859-15"},
};

std::string IconvName(unsigned code_page) {
  for (const auto& n : kNames) {
    if (n.code_page == code_page) return n.iconv_name;
  }
  return "CP" + std::to_string(code_page);  // 1250-1258, 874, 932, 949, 437, 866, ...
}

class Converter {
 public:
  Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of in; an invalid or incomplete sequence becomes
  // replacement and is skipped by unit bytes. False when a character cannot
  // be expressed and no replacement is given.
  bool Convert(std::string_view in, std::string_view replacement, std::size_t unit, std::string& out) {
    std::vector<char> buffer(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    while (src_left > 0) {
      char* dst = buffer.data();
      std::size_t dst_left = buffer.size();
      const std::size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buffer.data(), dst - buffer.data());
      if (r != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) continue;
      if (replacement.empty()) return false;
      out.append(replacement);
      const std::size_t skip = std::min(unit, src_left);
      src += skip;
      src_left -= skip;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> CodePageToUtf8(std::string_view bytes, unsigned code_page) {
  Converter converter("UTF-8", IconvName(code_page));
  if (!converter.ok()) return std::nullopt;
  const std::size_t unit = (code_page == kCodePageUtf16Le || code_page == 1201) ? 2 : 1;
  std::string out;
  converter.Convert(bytes, "\xEF\xBF\xBD", unit, out);
  return out;
}

std::optional<std::string> Utf8ToCodePage(std::string_view utf8, unsigned code_page) {
  Converter converter(IconvName(code_page), "UTF-8");
  if (!converter.ok()) return std::nullopt;
  std::string out;
  if (!converter.Convert(utf8, "", 1, out)) return std::nullopt;
  return out;
}

}  // namespace kx
