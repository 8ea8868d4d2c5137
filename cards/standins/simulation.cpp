/*
 * Loads the simulated counter from the JSON file named by KX_CARD_SIMULATOR using RapidJSON,
 * filling one settings struct per reader, and turns those settings into the bytes the reader
 * libraries hand over. Missing, null or mistyped members fall back to defaults, so a partial file
 * still loads. Each library call reloads the file through LoadSimulation, and TraceCall appends
 * its line to the trace file the simulation names.
 */
#include "simulation.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cards/id_card_record.h"
#include "cards/text/card_text.h"
#include "rapidjson/document.h"
#include "rapidjson/error/en.h"

namespace kx::standin {
namespace {

using Json = rapidjson::Value;

// Treats a null member like a missing one, and any non-object as having no members, so each of the
// helpers below falls back to its default.
const Json* Member(const Json& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  const auto it = object.FindMember(name);
  return it == object.MemberEnd() || it->value.IsNull() ? nullptr : &it->value;
}

int IntOr(const Json& object, const char* name, int fallback) {
  const Json* v = Member(object, name);
  return v && v->IsInt() ? v->GetInt() : fallback;
}

bool BoolOr(const Json& object, const char* name, bool fallback) {
  const Json* v = Member(object, name);
  return v && v->IsBool() ? v->GetBool() : fallback;
}

std::string TextOr(const Json& object, const char* name, const std::string& fallback) {
  const Json* v = Member(object, name);
  return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : fallback;
}

// "d6 d0 ce c4" or "d6d0cec4"; empty when not hex.
std::optional<std::string> FromHex(const std::string& hex) {
  std::string digits;
  for (const char c : hex) {
    if (c != ' ') digits += c;
  }
  // Spaces are dropped first, so "d6 d0" and "d6d0" give the same two bytes; an odd digit count
  // fails.
  if (digits.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const std::string pair = digits.substr(i, 2);
    char* end = nullptr;
    const long byte = std::strtol(pair.c_str(), &end, 16);
    // strtol must consume both characters: a pair like "g1" stops at the first one and fails the
    // parse.
    if (end != pair.c_str() + 2) return std::nullopt;
    out += static_cast<char>(byte);
  }
  return out;
}

void ReadIdCardReader(const Json& json, IdCardReaderSimulation& id) {
  // Entries in ports that are not integers are skipped.
  if (const Json* ports = Member(json, "ports"); ports && ports->IsArray()) {
    for (const auto& p : ports->GetArray()) {
      if (p.IsInt()) id.ports.push_back(p.GetInt());
    }
  }
  // Any card object, even an empty one, puts a card on the reader; fields it lacks become empty
  // texts.
  if (const Json* card = Member(json, "card"); card && card->IsObject()) {
    id.card = true;
    for (std::size_t i = 0; i < kIdCardFields.size(); ++i) id.fields[i] = TextOr(*card, kIdCardFields[i].json_key, "");
  }
  id.find_failures = IntOr(json, "findFailures", 0);
  id.select_failures = IntOr(json, "selectFailures", 0);
  id.read_fails = BoolOr(json, "readFails", false);
  id.read_raises = BoolOr(json, "readRaises", false);
  id.write_text_file = BoolOr(json, "writeTextFile", true);
  // Defaults to the full record, so the whole text file is written.
  id.text_file_bytes = IntOr(json, "textFileBytes", static_cast<int>(kIdCardRecordBytes));
  id.decoder_answer = IntOr(json, "decoderAnswer", 1);
  id.decoder_raises = BoolOr(json, "decoderRaises", false);
}

void ReadIcCardReader(const Json& json, IcCardReaderSimulation& ic) {
  // Any non-null icCardReader value attaches a reader, even one that is not an object, which then
  // gets every default.
  ic.reader = true;
  ic.text = TextOr(json, "text", "");
  // A textHex that is not valid hex leaves text_bytes empty, so text is used instead.
  if (const Json* hex = Member(json, "textHex"); hex && hex->IsString()) ic.text_bytes = FromHex(hex->GetString());
  ic.code_page = static_cast<unsigned>(IntOr(json, "codePage", 936));
  const std::string answer = TextOr(json, "answer", "text");
  // An unknown answer name keeps kText.
  if (answer == "zeroReference") ic.answer = IcAnswer::kZeroReference;
  if (answer == "strayAddress") ic.answer = IcAnswer::kStrayAddress;
  if (answer == "strayReference") ic.answer = IcAnswer::kStrayReference;
  if (const Json* length = Member(json, "length"); length && length->IsInt()) ic.length = length->GetInt();
}

}  // namespace

Simulation LoadSimulation() {
  Simulation simulation;
  const char* path = std::getenv(kSimulatorVariable);
  // An unset or empty variable, or a file that cannot be opened, gives a default Simulation: no
  // ports, no card and no IC reader.
  if (path == nullptr || *path == '\0') return simulation;
  std::ifstream in(path, std::ios::binary);
  if (!in) return simulation;
  std::stringstream text;
  text << in.rdbuf();
  rapidjson::Document json;
  json.Parse(text.str().c_str());
  if (json.HasParseError() || !json.IsObject()) {
    // A developer tool: say why the counter stays empty.
    std::fprintf(stderr, "card simulator file %s: %s (offset %zu); no reader attached\n", path,
                 json.HasParseError() ? rapidjson::GetParseError_En(json.GetParseError()) : "not a JSON object",
                 json.GetErrorOffset());
    return simulation;
  }
  // trace is set only past this point, so a file that fails to load also traces nothing.
  simulation.trace = TextOr(json, "trace", "");
  if (const Json* id = Member(json, "idCardReader")) ReadIdCardReader(*id, simulation.id);
  if (const Json* ic = Member(json, "icCardReader")) ReadIcCardReader(*ic, simulation.ic);
  return simulation;
}

void TraceCall(const Simulation& simulation, const std::string& line) {
  // Opens the file for each line in append mode, so lines accumulate across reloads.
  if (simulation.trace.empty()) return;
  std::ofstream out(simulation.trace, std::ios::binary | std::ios::app);
  out << line << '\n';
}

std::string EncodeIdCardRecord(const IdCardReaderSimulation& id) {
  // The record starts as all zeros, so every unit a field's text does not fill stays zero.
  std::string record(kIdCardRecordBytes, '\0');
  for (std::size_t i = 0; i < kIdCardFields.size(); ++i) {
    const auto& field = kIdCardFields[i];
    std::string units = Utf8ToCodePage(id.fields[i], kCodePageUtf16Le).value_or(std::string());
    // Texts longer than their field are cut to its units, so a 20-unit name keeps its first 15; a
    // conversion failure leaves the field empty.
    units.resize(std::min(units.size(), field.units * 2));
    record.replace(field.first_unit * 2, units.size(), units);
  }
  return record;
}

std::string IcCardBytes(const IcCardReaderSimulation& ic) {
  if (ic.text_bytes) return *ic.text_bytes;
  // A text that cannot be converted into the code page is returned as its UTF-8 bytes unchanged.
  return Utf8ToCodePage(ic.text, ic.code_page).value_or(ic.text);
}

}  // namespace kx::standin
