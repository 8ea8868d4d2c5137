#pragma once
// The message box seam inside the card readers.
#include <string>

namespace kx {

void ShowOperatorMessage(const std::string& text, const std::string& caption);

}  // namespace kx
