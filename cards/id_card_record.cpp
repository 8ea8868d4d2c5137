/*
 * Decodes one fixed field of the ID card record: its UTF-16LE units up to the first zero unit,
 * converted to UTF-8, or an empty string when conversion fails.
 */
#include "id_card_record.h"

#include <string_view>

#include "text/card_text.h"

namespace kx {

std::string IdCardFieldValue(const IdCardTextRecord& record, const IdCardField& field) {
  // Fields are counted in two-byte units, so Nation, at unit 16, starts at byte 32.
  const std::size_t begin = field.first_unit * 2;
  std::size_t end = begin;
  while (end < begin + field.units * 2 && (record.bytes[end] != 0 || record.bytes[end + 1] != 0)) end += 2;
  const std::string_view units(reinterpret_cast<const char*>(record.bytes.data()) + begin, end - begin);
  return CodePageToUtf8(units, kCodePageUtf16Le).value_or(std::string());
}

}  // namespace kx
