#pragma once
// Which slots of the record the shared block carries, and how they are
// copied. Slot 3 (the home page) is never shared: its 256 bytes stay zero.
#include <cstring>

#include "shell_settings.h"

namespace kx::block {

inline constexpr std::size_t kSlotOffsets[] = {0, 256, 512, 1024};

inline ShortText TShellSettings::*const kSharedSlots[] = {
    &TShellSettings::PrtName, &TShellSettings::PrtTypeName, &TShellSettings::PrtPager,
    &TShellSettings::AppPath};

// A copied slot writes its length byte and that many bytes.
inline void WriteSlots(unsigned char* view, const TShellSettings& s) {
  for (std::size_t i = 0; i < 4; ++i) {
    const ShortText& t = s.*kSharedSlots[i];
    view[kSlotOffsets[i]] = t.length;
    std::memcpy(view + kSlotOffsets[i] + 1, t.bytes, t.length);
  }
}

inline void ReadSlots(const unsigned char* view, TShellSettings& s) {
  for (std::size_t i = 0; i < 4; ++i) {
    ShortText& t = s.*kSharedSlots[i];
    t.length = view[kSlotOffsets[i]];
    std::memcpy(t.bytes, view + kSlotOffsets[i] + 1, t.length);
  }
}

}  // namespace kx::block
