#pragma once
// How the receiver reads the open type of a capture request into the
// request's lParam: decimal, or hexadecimal after "$" or "0x", leading blanks
// skipped, an optional sign, and 0 for anything that is not such a number or
// does not fit in 32 bits.
#include <string_view>

namespace kx {

long ReadRequestLParam(std::string_view text);

}  // namespace kx
