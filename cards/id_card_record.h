#pragma once
// The card's text data as the reader writes it to "wz.txt": 145 UTF-16LE
// code units in ten fixed fields without separators.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kx {

inline constexpr std::size_t kIdCardRecordBytes = 290;

struct IdCardTextRecord {
  std::array<std::uint8_t, kIdCardRecordBytes> bytes{};  // all zero until read
};

struct IdCardField {
  const char* json_key;
  std::size_t first_unit;
  std::size_t units;
};

// In record order.
inline constexpr std::array<IdCardField, 10> kIdCardFields{{
    {"Name", 0, 15},
    {"Sex", 15, 1},
    {"Nation", 16, 2},
    {"born", 18, 8},
    {"address", 26, 35},
    {"IDcardno", 61, 18},
    {"grantdept", 79, 15},
    {"UserLifeBegin", 94, 8},
    {"UserLifeEnd", 102, 8},
    {"reserved", 110, 35},
}};

// The field's code units up to the first zero unit (all of them when none
// is zero), as UTF-8; nothing trimmed.
std::string IdCardFieldValue(const IdCardTextRecord& record, const IdCardField& field);

}  // namespace kx
