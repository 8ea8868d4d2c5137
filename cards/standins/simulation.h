#pragma once
// The simulated counter that the stand-in reader libraries act out, read
// from the JSON file that KX_CARD_SIMULATOR names. Without the variable or
// the file, no reader is attached. See README.md for the format.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx::standin {

inline constexpr const char* kSimulatorVariable = "KX_CARD_SIMULATOR";

struct IdCardReaderSimulation {
  std::vector<int> ports;  // ports with a reader
  bool card = false;       // a card lies on the reader
  std::array<std::string, 10> fields;  // UTF-8, in record order
  int find_failures = 0;   // answers "no card" this many times first
  int select_failures = 0;
  bool read_fails = false;
  bool read_raises = false;  // reading the card fails with a C++ exception
  bool write_text_file = true;
  int text_file_bytes = 290;
  int decoder_answer = 1;
  bool decoder_raises = false;  // the decoder fails with a C++ exception
};

enum class IcAnswer { kText, kZeroReference, kStrayAddress, kStrayReference };

struct IcCardReaderSimulation {
  bool reader = false;
  std::string text;                      // UTF-8, turned into code_page
  std::optional<std::string> text_bytes; // or the bytes exactly ("textHex")
  unsigned code_page = 936;
  IcAnswer answer = IcAnswer::kText;
  std::optional<std::int32_t> length;    // a length other than the text's
};

struct Simulation {
  std::string trace;  // file that gets one line per library call
  IdCardReaderSimulation id;
  IcCardReaderSimulation ic;
};

Simulation LoadSimulation();

// Appends line to the trace file, if the simulation names one.
void TraceCall(const Simulation& simulation, const std::string& line);

// The 290-byte text record of the simulated card.
std::string EncodeIdCardRecord(const IdCardReaderSimulation& id);

// The bytes of the simulated IC card text in its code page.
std::string IcCardBytes(const IcCardReaderSimulation& ic);

}  // namespace kx::standin
