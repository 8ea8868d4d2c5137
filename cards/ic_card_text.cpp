#include "ic_card_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "card_platform.h"

namespace kx {
namespace {

constexpr std::uintptr_t kHeaderBytes = 12;
constexpr std::uintptr_t kCodePageOffset = 12;  // bytes in front of the first character
constexpr std::uintptr_t kLengthOffset = 4;
// A length from a stray address can be anything: the characters are copied
// in pieces, so an unreadable page ends the copy before much is allocated.
constexpr std::size_t kPiece = 64 * 1024;

std::optional<std::string> CopyCharacters(std::uintptr_t first, std::size_t length) {
  std::string bytes;
  for (std::size_t done = 0; done < length;) {
    const std::size_t n = std::min(kPiece, length - done);
    bytes.resize(done + n);
    if (!CopyOwnMemory(first + done, n, bytes.data() + done)) return std::nullopt;
    done += n;
  }
  return bytes;
}

}  // namespace

std::optional<IcCardText> TakeIcCardText(const void* answer) {
  const auto answer_address = reinterpret_cast<std::uintptr_t>(answer);
  std::uintptr_t reference = 0;
  if (answer_address == 0 || !CopyOwnMemory(answer_address, sizeof reference, &reference)) return std::nullopt;
  if (reference == 0) return IcCardText{};
  if (reference < kHeaderBytes) return std::nullopt;
  unsigned char header[kHeaderBytes];
  if (!CopyOwnMemory(reference - kHeaderBytes, kHeaderBytes, header)) return std::nullopt;
  std::uint16_t code_page = 0;
  std::int32_t length = 0;
  std::memcpy(&code_page, header + kHeaderBytes - kCodePageOffset, sizeof code_page);
  std::memcpy(&length, header + kHeaderBytes - kLengthOffset, sizeof length);
  if (length < 0) return std::nullopt;
  auto characters = CopyCharacters(reference, static_cast<std::size_t>(length));
  if (!characters) return std::nullopt;
  return IcCardText{std::move(*characters), code_page};
}

}  // namespace kx
