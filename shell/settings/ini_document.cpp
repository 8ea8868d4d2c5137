/*
 * Classifies and searches INI lines. Trim, SameName and the line parsers feed FindSection, which
 * finds the body of the first section whose header matches. FindValue and PlanWrite then scan only
 * that body. FindValue returns the first matching key's value with its quotes removed. PlanWrite
 * returns a single Edit and leaves the lines unchanged, so the caller applies it. Names are
 * compared by ASCII case folding.
 */
#include "ini_document.h"

namespace kx::ini {
namespace {

constexpr std::string_view kBlanks = " \t";

// Strips only spaces and tabs. For example, "  a b\t" gives "a b", and an empty or all-blank line
// gives an empty view.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// Folds only A to Z, so non-ASCII bytes, such as UTF-8 letters, must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool IsComment(std::string_view trimmed) {
  return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

// The section name of a header line, or nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  const auto close = t.find(']');
  // A header without its closing bracket still counts. For example, "[Print" names the section
  // Print.
  if (close == std::string_view::npos) return Trim(t.substr(1));
  return Trim(t.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::size_t value_start;  // offset of the value in the untrimmed line
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || IsComment(t)) return std::nullopt;
  // The equals sign is found in the untrimmed line, so value_start stays an offset into the
  // original line. The key is everything before the first '=', so a key can never contain one.
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::size_t value_start = eq + 1;
  while (value_start < line.size() && kBlanks.find(line[value_start]) != std::string_view::npos) ++value_start;
  return KeyLine{Trim(line.substr(0, eq)), value_start};
}

// Quotes are removed only when both ends carry the same mark. For example, 'x' gives x, but 'x" is
// kept as it stands.
std::string Unquote(std::string_view value) {
  value = Trim(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// Line range [begin, end) of the first section with that name, if any.
struct SectionRange {
  std::size_t begin, end;
};

// Later sections with the same name are never reached. The range starts on the line after the
// header and stops at the next header or the last line, so an empty section gives begin == end.
std::optional<SectionRange> FindSection(const std::vector<std::string>& lines, std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = SectionName(lines[i]);
    if (!name || !SameName(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !SectionName(lines[end])) ++end;
    return SectionRange{i + 1, end};
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindValue(const std::vector<std::string>& lines, std::string_view section,
                                     std::string_view key) {
  const auto range = FindSection(lines, section);
  if (!range) return std::nullopt;
  for (std::size_t i = range->begin; i < range->end; ++i) {
    const auto kl = ParseKeyLine(lines[i]);
    if (kl && SameName(kl->key, key)) return Unquote(std::string_view(lines[i]).substr(kl->value_start));
  }
  return std::nullopt;
}

Edit PlanWrite(const std::vector<std::string>& lines, std::string_view section, std::string_view key,
               std::string_view value) {
  const std::string key_line = std::string(key) + "=" + std::string(value);
  const auto range = FindSection(lines, section);
  // When the section is missing, its header and the key line go after the last line. For example,
  // with 5 lines the index is 5.
  if (!range) {
    return Edit{Edit::Kind::AppendLines, lines.size(), {"[" + std::string(section) + "]", key_line}};
  }
  std::size_t last_content = range->begin;  // insert after the section's last non-blank line
  for (std::size_t i = range->begin; i < range->end; ++i) {
    const auto kl = ParseKeyLine(lines[i]);
    if (kl && SameName(kl->key, key)) {
      // Keep the line's own spelling of the key and its blanks; change the value only.
      return Edit{Edit::Kind::ReplaceLine, i, {lines[i].substr(0, kl->value_start) + std::string(value)}};
    }
    if (!Trim(lines[i]).empty()) last_content = i + 1;
  }
  return Edit{Edit::Kind::InsertLine, last_content, {key_line}};
}

}  // namespace kx::ini
