#pragma once
// Message boxes for the operator from a render process.
#include <string>

namespace kx {

// Shows caption and text in a box and returns once the operator closed it.
void ShowOperatorNotice(const std::string& text, const std::string& caption);

}  // namespace kx
