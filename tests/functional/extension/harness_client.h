#pragma once
// Starts the engine test harness and speaks its line protocol.
#include <sys/types.h>

#include <string>
#include <vector>

namespace kx::test {

class HarnessClient {
 public:
  explicit HarnessClient(const std::vector<std::string>& args);
  ~HarnessClient();
  HarnessClient(const HarnessClient&) = delete;
  HarnessClient& operator=(const HarnessClient&) = delete;

  // Sends one command and returns its answer: one line, or for "messages"
  // every line up to "end". Empty on timeout or when the harness died.
  std::string Command(const std::string& line);
  std::vector<std::string> Messages(int count);
  std::string ReadLine(int timeout_ms = 20000);

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
};

}  // namespace kx::test
