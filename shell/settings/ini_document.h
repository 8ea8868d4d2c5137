#pragma once
// Reading and planning edits of INI text the way the Windows profile-string
// functions see it: section and key names compared without regard to case,
// the first match wins, blanks around names and values ignored, a value in
// matching quotes loses them, comment lines and lines outside sections
// ignored. Works on decoded UTF-8 lines (without their line ends) so that the
// file layer can keep every untouched line byte for byte in its encoding.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::ini {

std::optional<std::string> FindValue(const std::vector<std::string>& lines,
                                     std::string_view section, std::string_view key);

// One edit that sets section/key to a value.
struct Edit {
  enum class Kind { ReplaceLine, InsertLine, AppendLines };
  Kind kind;
  std::size_t index;               // line replaced, or line the new one goes before
  std::vector<std::string> lines;  // new line texts
};

Edit PlanWrite(const std::vector<std::string>& lines, std::string_view section,
               std::string_view key, std::string_view value);

}  // namespace kx::ini
