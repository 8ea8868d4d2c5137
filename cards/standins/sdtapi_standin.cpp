// Stand-in for the ID card reader library: acts out the simulated counter.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "cards/vendor/sdtapi.h"
#include "simulation.h"

namespace kx::standin {
namespace {

// 144 and 159 match the success and card-found values that ReadIdCardRecord compares against; any
// other answer counts there as a failure.
constexpr int kOk = 144;
constexpr int kCardFound = 159;
constexpr int kPortFailed = 1;
constexpr int kNoCard = 128;
constexpr int kSelectFailed = 129;
constexpr int kReadFailed = 65;

// One state for the whole process, shared by every call; find_calls and select_calls count
// attempts made since the last successful SDT_OpenPort.
struct ReaderState {
  Simulation simulation;
  int open_port = 0;
  int find_calls = 0;
  int select_calls = 0;
};

ReaderState& State() {
  static ReaderState state;
  return state;
}

int Traced(const std::string& call, int answer) {
  TraceCall(State().simulation, call + " -> " + std::to_string(answer));
  return answer;
}

// Port 0 never counts as open, because open_port uses 0 to mean that no port is open.
bool IsOpen(int port) { return port != 0 && port == State().open_port; }

// Truncates any existing file and writes the bytes as they are.
void WriteFile(const char* name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace
}  // namespace kx::standin

using namespace kx::standin;

extern "C" {

int KX_VENDOR_CALL SDT_OpenPort(int port) {
  auto& state = State();
  state.simulation = LoadSimulation();  // each read sees the file as it is now
  const auto& ports = state.simulation.id.ports;
  // Only ports listed in the simulation open; a failed open leaves an earlier open port and its
  // counters as they were.
  if (std::find(ports.begin(), ports.end(), port) == ports.end()) {
    return Traced("SDT_OpenPort " + std::to_string(port), kPortFailed);
  }
  // Resetting the counters makes findFailures and selectFailures apply afresh to each read.
  state.open_port = port;
  state.find_calls = 0;
  state.select_calls = 0;
  return Traced("SDT_OpenPort " + std::to_string(port), kOk);
}

int KX_VENDOR_CALL SDT_ClosePort(int port) {
  auto& state = State();
  if (IsOpen(port)) state.open_port = 0;
  return Traced("SDT_ClosePort " + std::to_string(port), kOk);
}

int KX_VENDOR_CALL SDT_StartFindIDCard(int port, unsigned char* management_number, int) {
  auto& state = State();
  const auto& id = state.simulation.id;
  // The counter only advances while the port is open and a card lies there; with findFailures 1,
  // the first call answers 128 and the second 159.
  const bool found = IsOpen(port) && id.card && state.find_calls++ >= id.find_failures;
  // Fills eight bytes of the caller's buffer, which ReadIdCardRecord sizes at 256.
  if (found) std::memset(management_number, 0, 8);
  return Traced("SDT_StartFindIDCard " + std::to_string(port), found ? kCardFound : kNoCard);
}

int KX_VENDOR_CALL SDT_SelectIDCard(int port, unsigned char* serial_number, int) {
  auto& state = State();
  const auto& id = state.simulation.id;
  // Counts the same way as the find call, against selectFailures.
  const bool selected = IsOpen(port) && id.card && state.select_calls++ >= id.select_failures;
  if (selected) std::memcpy(serial_number, "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  return Traced("SDT_SelectIDCard " + std::to_string(port), selected ? kOk : kSelectFailed);
}

int KX_VENDOR_CALL SDT_ReadBaseMsgToFile(int port, char* text_file, unsigned int* text_length, char* photo_file,
                                         unsigned int* photo_length, int) {
  auto& state = State();
  const auto& id = state.simulation.id;
  const std::string call = "SDT_ReadBaseMsgToFile " + std::to_string(port) + " " + text_file + " " + photo_file;
  // Checks run in order: a closed port, no card and readFails all answer 65 before readRaises gets
  // a chance to throw.
  if (!IsOpen(port) || !id.card || id.read_fails) return Traced(call, kReadFailed);
  if (id.read_raises) {
    TraceCall(state.simulation, call + " raises");
    throw std::runtime_error("simulated reader library failure");
  }
  // With writeTextFile false, no text file is written and text_length is left untouched.
  if (id.write_text_file) {
    std::string record = EncodeIdCardRecord(id);
    // Cuts the 290-byte record to textFileBytes clamped to 0..290, so a short file can be acted
    // out; text_length reports the cut size.
    record.resize(static_cast<std::size_t>(std::clamp(id.text_file_bytes, 0, static_cast<int>(record.size()))));
    WriteFile(text_file, record);
    *text_length = static_cast<unsigned int>(record.size());
  }
  // The photo file is written on every successful read, whatever the text settings.
  const std::string photo(1024, '\x5A');  // an encoded photo only the decoder stand-in reads
  WriteFile(photo_file, photo);
  *photo_length = static_cast<unsigned int>(photo.size());
  return Traced(call, kOk);
}

}  // extern "C"
