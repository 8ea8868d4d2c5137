#pragma once
// The card text as the IC card reader library hands it over.
#include <optional>
#include <string>

namespace kx {

struct IcCardText {
  std::string bytes;        // as the library holds them
  unsigned code_page = 0;   // as recorded in front of them
};

// Copies the text that RF_readIC's answer (the address of a reference to it)
// leads to: no bytes for a zero reference; empty when the answer, the
// reference, the header in front of the characters or the characters
// themselves are not readable memory, or when the length is negative.
std::optional<IcCardText> TakeIcCardText(const void* answer);

}  // namespace kx
