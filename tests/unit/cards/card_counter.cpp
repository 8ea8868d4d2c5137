/*
 * Fixture pieces for the card tests: each CardCounter test runs with its own ScratchFolder as the
 * current folder, and KX_CARD_SIMULATOR names the counter.json there that Simulate writes. Trace
 * reads back trace.txt from the same folder. Every message shown is captured together with the
 * trace lines present at that moment.
 */
#include "card_counter.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "cards/card_functions.h"

namespace kx::test {

void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
#else
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
#endif
}

ScratchFolder::ScratchFolder() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  // The random number keeps apart folders made by separate processes, the counter those made
  // within one process.
  path_ = std::filesystem::temp_directory_path() /
          ("kxcards_" + std::to_string(random()) + "_" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void CardCounter::SetUp() {
  previous_folder_ = std::filesystem::current_path();
  std::filesystem::current_path(folder());
  SetEnvironment("KX_CARD_SIMULATOR", (folder() / "counter.json").string().c_str());
  SetShowMessage([this](const std::string& text, const std::string& caption) {
    messages_.push_back({text, caption, Trace()});
  });
}

void CardCounter::TearDown() {
  SetShowMessage(nullptr);
  SetEnvironment("KX_CARD_SIMULATOR", nullptr);
  // The old current folder is restored here, before scratch_ is destroyed, so remove_all never
  // deletes the folder the process is standing in.
  std::filesystem::current_path(previous_folder_);
}

void CardCounter::Simulate(const std::string& members) {
  const std::string trace = (folder() / "trace.txt").generic_string();
  // For members "\"a\":1" this writes {"trace":"<folder>/trace.txt","a":1}; empty members add no
  // comma. generic_string gives forward slashes, which need no escaping in JSON.
  WriteWholeFile(folder() / "counter.json",
                 "{\"trace\":\"" + trace + "\"" + (members.empty() ? "" : ",") + members + "}");
}

std::vector<std::string> CardCounter::Trace() const {
  std::vector<std::string> lines;
  std::ifstream in(folder() / "trace.txt");
  // A trace file that was never written gives an empty list.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace kx::test
