#pragma once
// Comparing names as the operator reads them: letter case aside.
#include <string_view>

namespace kx {

// Whether two UTF-8 texts are the same apart from letter case, in every
// script that has case (Latin, Greek, Cyrillic, ...), as the system folds it.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kx
