#pragma once
// Pieces of the card functions' JSON answers.
#include <string>
#include <string_view>

namespace kx {

// Appends text as the inside of a JSON string: quotation mark, reverse
// solidus and control characters escaped, everything else as it is.
void AppendJsonStringContent(std::string& out, std::string_view text);

}  // namespace kx
