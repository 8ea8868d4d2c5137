#pragma once
// Starts a test helper program and talks to it through its standard output.
#include <sys/types.h>

#include <string>
#include <vector>

namespace kx::test {

class Child {
 public:
  explicit Child(std::vector<std::string> args);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Reads one line of output, waiting at most timeout_ms; "" on end or timeout.
  std::string ReadLine(int timeout_ms = 10000);
  // Waits for the exit; returns the exit code, or -signal.
  int Wait();
  void Kill(int signal);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// Runs a helper to its end and returns {exit code, output}.
std::pair<int, std::string> RunToEnd(std::vector<std::string> args);

}  // namespace kx::test
