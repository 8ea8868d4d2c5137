// Feature texts on arbitrary bytes: the first byte picks the decimal
// separator, the rest holds the two texts separated by a zero byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "facematch/feature_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* separators[] = {".", ",", "\xd9\xab"};
  const char* separator = separators[data[0] % 3];
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t split = rest.find('\0');
  const std::string first = rest.substr(0, split);
  std::string second = split == std::string::npos ? first : rest.substr(split + 1);
  second.resize(std::min(second.size(), second.find('\0')));  // as a C text sees it
  // The one-pass reading must agree with items read one by one.
  for (const std::string* text : {&first, static_cast<const std::string*>(&second)}) {
    fm::Features by_items{};
    size_t count = 0;
    const size_t items = fm::SplitItems(*text, [&](std::string_view item) {
      if (count < fm::kFeatureCount) by_items[count] = fm::ReadNumber(item, separator);
      return ++count <= fm::kFeatureCount;
    });
    const auto read = fm::ReadFeatures(text->c_str(), separator);
    if (read.has_value() != (items == fm::kFeatureCount)) __builtin_trap();
    if (read && std::memcmp(read->data(), by_items.data(), sizeof by_items) != 0) __builtin_trap();
  }
  // Up to 309 integer digits, a separator of up to 3 bytes, 3 decimals, zero.
  char distance[330];
  const int32_t result =
      fm::CompareFeatureTexts(first.c_str(), second.c_str(), distance, separator);
  if (result == 1 || result == 2) {
    if (std::strlen(distance) < 5) __builtin_trap();
  }
  return 0;
}
