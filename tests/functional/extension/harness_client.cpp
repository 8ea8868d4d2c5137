/*
 * Runs a child program with its standard input and output connected through pipes, and exchanges
 * newline-terminated text with it. Command writes one line and reads one answer line, Messages
 * keeps reading until "end" or an empty result, and ReadLine keeps unread output in buffer_
 * between calls. The destructor closes the input pipe, waits up to about five seconds for the
 * child to exit, then kills it.
 */
#include "harness_client.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace kx::test {

HarnessClient::HarnessClient(const std::vector<std::string>& args) {
  int to_child[2], from_child[2];
  // When pipe creation fails, no child starts and in_ and out_ stay -1, so Command and ReadLine
  // return empty.
  if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    close(to_child[1]);
    close(from_child[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv does no PATH search, so args[0] must be a path to the program.
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent closes the child's ends so that reads see end of file once the child exits.
  close(to_child[0]);
  close(from_child[1]);
  in_ = to_child[1];
  out_ = from_child[0];
}

HarnessClient::~HarnessClient() {
  if (in_ >= 0) close(in_);  // the harness ends on end of input
  if (pid_ > 0) {
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      usleep(100000);
    }
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  if (out_ >= 0) close(out_);
}

std::string HarnessClient::ReadLine(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const auto nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return {};
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return {};
    char chunk[4096];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    // Zero means the child closed its output; both that and a read error give an empty result.
    if (n <= 0) return {};
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::string HarnessClient::Command(const std::string& line) {
  const std::string text = line + "\n";
  if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
  return ReadLine();
}

std::vector<std::string> HarnessClient::Messages(int count) {
  std::vector<std::string> lines;
  std::string line = Command("messages " + std::to_string(count));
  // An empty line stops the loop just as a timeout would.
  while (!line.empty() && line != "end") {
    lines.push_back(line);
    line = ReadLine();
  }
  return lines;
}

}  // namespace kx::test
