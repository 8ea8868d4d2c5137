#pragma once
// A simulated counter for the card function tests: a scratch folder that is
// the current folder (where the work files go), a simulator file for the
// stand-in libraries, the trace of their calls and the operator's messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kx::test {

// Sets (or, with value nullptr, removes) an environment variable.
void SetEnvironment(const char* name, const char* value);

// A fresh folder under the temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);

struct OperatorMessage {
  std::string text;
  std::string caption;
  std::vector<std::string> trace_so_far;  // library calls made before it was shown
};

class CardCounter : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the simulator file: json is an object's members without braces;
  // the trace file is added.
  void Simulate(const std::string& members);
  std::vector<std::string> Trace() const;
  const std::filesystem::path& folder() const { return scratch_.path(); }

  std::vector<OperatorMessage> messages_;

 private:
  ScratchFolder scratch_;
  std::filesystem::path previous_folder_;
};

}  // namespace kx::test
