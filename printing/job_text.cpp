#include "job_text.h"

#include <cstring>

#include "utf8_text.h"

namespace kx {
namespace {

// Numbers keep the text they were written with ("1.50" prints 1.50). The
// text is parsed in place: strings stay where they are. The nesting limit
// below stops the parser before its recursion, or the freeing of the
// document, could go deep. The encoding is checked before parsing.
constexpr std::size_t kVectorPadding = 16;

constexpr unsigned kParseFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseInsituFlag;

// The reader refuses a lone first half of a surrogate pair (\ud800), but
// not a lone second half (\udc00), which it would decode into ill-formed
// UTF-8. The text was checked as UTF-8 before parsing, so an encoded
// surrogate (ED A0..BF) in a parsed string can only come from such an
// escape.

// Whether the text escapes a character of DC00..DFFF anywhere: only then
// need parsed strings be looked at. Backslashes are rare, so this is one
// quick scan.
bool EscapesSecondHalves(const char* text) {
  for (const char* p = std::strchr(text, '\\'); p; p = std::strchr(p + 1, '\\')) {
    if (p[1] == '\\') {
      ++p;  // an escaped backslash
      continue;
    }
    if (p[1] == 'u' && (p[2] == 'd' || p[2] == 'D') && p[3] && std::strchr("cdefCDEF", p[3])) return true;
  }
  return false;
}

bool HoldsHalfAPair(const char* s, rapidjson::SizeType n) {
  const char* const end = s + n;
  for (const char* p = s; (p = static_cast<const char*>(std::memchr(p, 0xED, size_t(end - p)))) != nullptr; ++p)
    if (p + 1 < end && static_cast<unsigned char>(p[1]) >= 0xA0) return true;
  return false;
}

// Passes parse events to the document, stops at the nesting limit, and
// refuses strings that hold a lone second half.
class NestingLimit {
 public:
  NestingLimit(rapidjson::Document& document, bool check_halves) : document_(document), check_halves_(check_halves) {}

  bool Null() { return document_.Null(); }
  bool Bool(bool b) { return document_.Bool(b); }
  bool Int(int i) { return document_.Int(i); }
  bool Uint(unsigned u) { return document_.Uint(u); }
  bool Int64(int64_t i) { return document_.Int64(i); }
  bool Uint64(uint64_t u) { return document_.Uint64(u); }
  bool Double(double d) { return document_.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return document_.RawNumber(s, n, copy); }
  bool String(const char* s, rapidjson::SizeType n, bool copy) {
    return !(check_halves_ && HoldsHalfAPair(s, n)) && document_.String(s, n, copy);
  }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) {
    return !(check_halves_ && HoldsHalfAPair(s, n)) && document_.Key(s, n, copy);
  }
  bool StartObject() { return Enter() && document_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) {
    --depth_;
    return document_.EndObject(members);
  }
  bool StartArray() { return Enter() && document_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) {
    --depth_;
    return document_.EndArray(elements);
  }

 private:
  bool Enter() { return ++depth_ <= kMaxJobNesting; }

  rapidjson::Document& document_;
  bool check_halves_;
  unsigned depth_ = 0;
};

// Parses through the nesting limit into the document.
struct LimitedParse {
  rapidjson::Reader& reader;
  char* text;  // NUL-terminated, holds no other NUL
  bool ok = false;
  bool operator()(rapidjson::Document& document) {
    const bool check_halves = EscapesSecondHalves(text);  // before the parse rewrites the text
    rapidjson::InsituStringStream stream(text);
    NestingLimit limit(document, check_halves);
    ok = !reader.Parse<kParseFlags>(stream, limit).IsError();
    return ok;
  }
};

const rapidjson::Value* Member(const rapidjson::Value& object, std::string_view name) {
  const auto it = object.FindMember(rapidjson::Value(rapidjson::StringRef(name.data(), name.size())));
  return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string_view StringOf(const rapidjson::Value& v) { return {v.GetString(), v.GetStringLength()}; }

// What "Data" prints: a string as it is, a number as written (parsed as a
// string), true/false/null as their JSON text, an object or array as nothing.
std::string_view PrintedText(const rapidjson::Value& v) {
  if (v.IsString()) return StringOf(v);
  if (v.IsTrue()) return "true";
  if (v.IsFalse()) return "false";
  if (v.IsNull()) return "null";
  return {};
}

// OptionX2 is a style name; another scalar is compared by its text.
std::string_view StyleText(const rapidjson::Value& v) { return PrintedText(v); }

}  // namespace

bool JsonHasKey(const rapidjson::Value& object, std::string_view name) {
  if (!object.IsObject()) return false;
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
    if (StringOf(it->name) == name) return true;
  }
  return false;
}

bool JobText::Parse(std::string_view prt_json) {
  lines_.clear();
  document_.SetNull();
  pool_.Clear();
  // JSON text is UTF-8. A NUL byte is never part of it, and the reader
  // would take it for the end of the text.
  if (prt_json.size() > kMaxJobTextBytes || !IsUtf8WithoutNul(prt_json)) return false;

  text_.assign(prt_json);
  // The parser's vector loads read whole aligned 16-byte blocks, up to 15
  // bytes past the terminating NUL: keep those inside the buffer.
  text_.append(kVectorPadding, '\0');
  LimitedParse parse{reader_, text_.data()};
  document_.Populate(parse);
  if (!parse.ok || !document_.IsObject() || !JsonHasKey(document_, "prtLines")) return false;
  const rapidjson::Value& lines = *Member(document_, "prtLines");
  if (!lines.IsArray()) return false;

  lines_.reserve(lines.Size());
  for (const auto& element : lines.GetArray()) {
    if (!element.IsObject()) continue;
    JobLine line;
    if (const rapidjson::Value* data = Member(element, "Data")) line.data = PrintedText(*data);
    if (const rapidjson::Value* style = Member(element, "OptionX2")) {
      line.has_style = true;
      line.style = StyleText(*style);
    }
    lines_.push_back(line);
  }
  return true;
}

}  // namespace kx
