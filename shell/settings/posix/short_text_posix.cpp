// On POSIX the 8-bit code page is UTF-8: the text is kept as it is and cut
// at a character boundary, so a slot never holds half a character.
#include "../short_text.h"

namespace kx {

std::string EncodeShortText(std::string_view utf8) { return std::string(CutUtf8(utf8, 255)); }

std::string DecodeShortText(std::string_view bytes) { return std::string(bytes); }

}  // namespace kx
