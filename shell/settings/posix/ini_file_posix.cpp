// Config.ini on POSIX. Files written by the Windows program must read the
// same here: UTF-16LE with a BOM, UTF-8 with or without a BOM, and the GBK
// code page. A write keeps the file's encoding and every untouched line byte
// for byte, and replaces the file atomically and durably.
#include <glib.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "../ini_document.h"
#include "../shell_settings.h"
#include "system_calls.h"

namespace kx {
namespace {

enum class Encoding { Utf8, Utf8Bom, Utf16Le, Gbk };

struct RawLine {
  std::string body;  // in the file's encoding, without the line end
  std::string end;   // the line end as it stands in the file (may be empty)
  std::string text;  // body decoded to UTF-8
};

struct IniFile {
  Encoding encoding = Encoding::Utf8;
  std::string bom;
  std::vector<RawLine> lines;
  std::string newline_text = "\n";  // line end used for added lines
};

const char* Charset(Encoding e) {
  switch (e) {
    case Encoding::Utf16Le: return "UTF-16LE";
    case Encoding::Gbk: return "GBK";
    default: return "UTF-8";
  }
}

std::string Convert(const std::string& in, const char* to, const char* from) {
  if (std::string_view(to) == from) return in;
  gsize written = 0;
  gchar* out = g_convert_with_fallback(in.data(), static_cast<gssize>(in.size()), to, from, "?", nullptr,
                                       &written, nullptr);
  if (!out) return {};
  std::string result(out, written);
  g_free(out);
  return result;
}

std::string Decode(const std::string& bytes, Encoding e) {
  // GB18030 reads every GBK byte sequence, including the few GBK misses.
  return Convert(bytes, "UTF-8", e == Encoding::Gbk ? "GB18030" : Charset(e));
}

std::string Encode(const std::string& utf8, Encoding e) { return Convert(utf8, Charset(e), "UTF-8"); }

Encoding Detect(const std::string& data, std::string& bom) {
  if (data.size() >= 2 && data[0] == '\xFF' && data[1] == '\xFE') {
    bom = data.substr(0, 2);
    return Encoding::Utf16Le;
  }
  if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    bom = data.substr(0, 3);
    return Encoding::Utf8Bom;
  }
  return g_utf8_validate(data.data(), static_cast<gssize>(data.size()), nullptr) ? Encoding::Utf8 : Encoding::Gbk;
}

// Splits at line feeds: one byte, or one 16-bit unit in UTF-16.
IniFile Split(const std::string& data) {
  IniFile file;
  file.encoding = Detect(data, file.bom);
  const std::size_t unit = file.encoding == Encoding::Utf16Le ? 2 : 1;
  bool saw_crlf = false, saw_lf = false;
  std::size_t start = file.bom.size();
  for (std::size_t i = start; i + unit <= data.size(); i += unit) {
    const bool lf = data[i] == '\n' && (unit == 1 || data[i + 1] == '\0');
    if (!lf && i + unit < data.size()) continue;
    const std::size_t end = i + unit;
    std::string body = data.substr(start, end - start);
    std::size_t end_size = 0;
    if (lf) {
      end_size = unit;
      const std::size_t cr_at = body.size() - 2 * unit;
      const bool cr = body.size() >= 2 * unit && body[cr_at] == '\r' && (unit == 1 || body[cr_at + 1] == '\0');
      if (cr) end_size += unit;
      (cr ? saw_crlf : saw_lf) = true;
    }
    RawLine line{body.substr(0, body.size() - end_size), body.substr(body.size() - end_size), {}};
    line.text = Decode(line.body, file.encoding);
    file.lines.push_back(std::move(line));
    start = end;
  }
  if (start < data.size()) {  // a UTF-16 file cut short ends in half a unit: keep it too
    const std::string body = data.substr(start);
    RawLine line{body, {}, Decode(body.substr(0, body.size() - body.size() % unit), file.encoding)};
    file.lines.push_back(std::move(line));
  }
  if (saw_crlf && !saw_lf) file.newline_text = "\r\n";
  return file;
}

std::optional<std::string> ReadAll(const std::string& path, bool& missing) {
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
    missing = g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT);
    g_error_free(error);
    return std::nullopt;
  }
  std::string data(contents, length);
  g_free(contents);
  return data;
}

std::vector<std::string> Texts(const IniFile& file) {
  std::vector<std::string> texts;
  texts.reserve(file.lines.size());
  for (const auto& l : file.lines) texts.push_back(l.text);
  return texts;
}

bool EndsWithLineFeed(const IniFile& file) { return file.lines.empty() || !file.lines.back().end.empty(); }

std::string Apply(const IniFile& file, const ini::Edit& edit) {
  const std::string nl = Encode(file.newline_text, file.encoding);
  std::string added;
  for (const auto& text : edit.lines) added += Encode(text, file.encoding) + nl;

  std::string out = file.bom;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const RawLine& line = file.lines[i];
    if (edit.kind == ini::Edit::Kind::InsertLine && i == edit.index) out += added;
    if (edit.kind == ini::Edit::Kind::ReplaceLine && i == edit.index) {
      out += Encode(edit.lines.front(), file.encoding) + line.end;  // keeps the line's own end
      continue;
    }
    out += line.body + line.end;
  }
  if (edit.kind == ini::Edit::Kind::InsertLine && edit.index >= file.lines.size()) {
    if (!EndsWithLineFeed(file)) out += nl;
    out += added;
  }
  if (edit.kind == ini::Edit::Kind::AppendLines) {
    if (!EndsWithLineFeed(file)) out += nl;
    out += added;
  }
  return out;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string ReadIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view default_value) {
  bool missing = false;
  const auto data = ReadAll(path, missing);
  if (!data) return std::string(default_value);
  const auto value = ini::FindValue(Texts(Split(*data)), section, key);
  return value ? *value : std::string(default_value);
}

Result WriteIniString(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view value) {
  const Result failed = Result::Fail("Unable to write to " + path);
  // A line break would smuggle further keys or sections into the file.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return failed;

  bool missing = false;
  const auto data = ReadAll(path, missing);
  if (!data && !missing) return failed;
  const IniFile file = Split(data.value_or(std::string()));
  const std::string out = Apply(file, ini::PlanWrite(Texts(file), section, key, value));

  struct stat st{};
  const int mode = stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : 0644;
  const auto flags = static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT | G_FILE_SET_CONTENTS_DURABLE);
  GError* error = nullptr;
  if (!sys::Calls().set_contents(path.c_str(), out.data(), static_cast<gssize>(out.size()), flags, mode, &error)) {
    if (error) g_error_free(error);
    return failed;
  }
  return Result::Ok();
}

}  // namespace kx
