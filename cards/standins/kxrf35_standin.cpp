// Stand-in for the IC card reader library: hands back the simulated card
// text the way the library does, as a reference to characters with a
// 12-byte header in front (code page, element size, reference count,
// length), which this library keeps until the next read.
#include <cstdint>
#include <cstring>
#include <string>

#include "cards/vendor/kxrf35.h"
#include "guarded_memory.h"
#include "simulation.h"

namespace kx::standin {
namespace {

constexpr int kNoReader = -1;
constexpr int kReaderHandle = 0x35;

struct ReaderState {
  Simulation simulation;
  GuardedBlock block;
  const char* reference = nullptr;
};

ReaderState& State() {
  static ReaderState state;
  return state;
}

// Lays out header, characters and a terminating zero so that the zero is
// the last readable byte.
const char* PlaceText(const IcCardReaderSimulation& ic, GuardedBlock& block) {
  const std::string bytes = IcCardBytes(ic);
  block = AllocateGuarded(12 + bytes.size() + 1);
  if (block.data == nullptr) return nullptr;
  const std::uint16_t code_page = static_cast<std::uint16_t>(ic.code_page);
  const std::uint16_t element_size = 1;
  const std::int32_t reference_count = -1;  // a constant the library never frees
  const std::int32_t length = ic.length.value_or(static_cast<std::int32_t>(bytes.size()));
  std::memcpy(block.data, &code_page, 2);
  std::memcpy(block.data + 2, &element_size, 2);
  std::memcpy(block.data + 4, &reference_count, 4);
  std::memcpy(block.data + 8, &length, 4);
  std::memcpy(block.data + 12, bytes.data(), bytes.size());
  block.data[12 + bytes.size()] = '\0';
  return block.data + 12;
}

}  // namespace
}  // namespace kx::standin

using namespace kx::standin;

extern "C" {

int KX_VENDOR_CALL RF_open(void) {
  auto& state = State();
  state.simulation = LoadSimulation();
  const int handle = state.simulation.ic.reader ? kReaderHandle : kNoReader;
  TraceCall(state.simulation, "RF_open -> " + std::to_string(handle));
  return handle;
}

const char* const* KX_VENDOR_CALL RF_readIC(int handle) {
  auto& state = State();
  const auto& ic = state.simulation.ic;
  TraceCall(state.simulation, "RF_readIC " + std::to_string(handle));
  ReleaseGuarded(state.block);
  state.reference = nullptr;
  if (handle != kReaderHandle || !ic.reader) return &state.reference;  // nothing read: an empty text
  switch (ic.answer) {
    case IcAnswer::kZeroReference:
      return &state.reference;
    case IcAnswer::kStrayAddress:
      return reinterpret_cast<const char* const*>(UnreadablePage());
    case IcAnswer::kStrayReference:
      state.reference = UnreadablePage() + 64;
      return &state.reference;
    case IcAnswer::kText:
      break;
  }
  state.reference = PlaceText(ic, state.block);
  return &state.reference;
}

void KX_VENDOR_CALL RF_close(void) { TraceCall(State().simulation, "RF_close"); }

}  // extern "C"
