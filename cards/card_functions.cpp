/*
 * Implements the two card reads that answer pages as JSON text. GetIDCard first checks a
 * process-wide switch, then reads the ID card record and writes one JSON member per entry of
 * kIdCardFields, each value escaped. GetICCard opens the RF reader, reads the card text, closes
 * the reader and converts the text from its code page to UTF-8. Both catch every exception and
 * answer a fixed failure object instead.
 */
#include "card_functions.h"

#include <atomic>

#include "card_json.h"
#include "ic_card_text.h"
#include "read_id_card.h"
#include "text/card_text.h"
#include "vendor/kxrf35.h"

namespace kx {
namespace {

const char* const kIdCardConnectionError = R"({"Status":false,"errMsg":"身份证读卡器连接错误"})";
const char* const kIcCardFailure = R"({"Status":false,"CardNum":""})";

// Atomic, so the switch can be written and read on different threads without a data race.
std::atomic<bool> id_card_reads_allowed{true};

std::string IdCardAnswer(const IdCardTextRecord& record) {
  std::string json = R"({"Status":true)";
  for (const auto& field : kIdCardFields) {
    json += ",\"";
    json += field.json_key;
    json += "\":\"";
    AppendJsonStringContent(json, IdCardFieldValue(record, field));
    json += '"';
  }
  json += '}';
  return json;
}

}  // namespace

void AllowIdCardReads(bool allowed) { id_card_reads_allowed = allowed; }

std::string GetIDCard() noexcept {
  if (!id_card_reads_allowed) return kIdCardConnectionError;
  try {
    IdCardTextRecord record;
    std::string error_text;
    if (ReadIdCardRecord(record, error_text)) return IdCardAnswer(record);
    // A failed read answers with the reader's error text, escaped, as errMsg.
    std::string json = R"({"Status":false,"errMsg":")";
    AppendJsonStringContent(json, error_text);
    return json + "\"}";
  } catch (...) {
    return kIdCardConnectionError;
  }
}

std::string GetICCard() noexcept {
  try {
    const int handle = RF_open();
    const auto card_text = TakeIcCardText(RF_readIC(handle));
    // As with a fault inside the library, an unreadable answer leaves the
    // reader as it is: nothing after the failing step runs.
    if (!card_text) return kIcCardFailure;
    RF_close();
    const auto text = CodePageToUtf8(card_text->bytes, card_text->code_page);
    if (!text) return kIcCardFailure;
    std::string json = R"({"Status":true,"CardNum":")";
    AppendJsonStringContent(json, *text);
    return json + "\"}";
  } catch (...) {
    return kIcCardFailure;
  }
}

}  // namespace kx
