/*
 * Starts a helper program with its standard output sent into a pipe, then lets a test read that
 * output one line at a time with a deadline, send it a signal and collect how it ended. Wait reaps
 * only once and keeps the status, so later calls to Wait, and the destructor, do not wait again.
 * The destructor kills and reaps a child still running. RunToEnd chains these steps for a helper
 * that is expected to exit.
 */
#include "process_runner.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace kx::test {

Child::Child(std::vector<std::string> args) {
  int fds[2];
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  // The child does not need the read end, and closing it here keeps it from holding that end open.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // posix_spawn does no PATH search, so args[0] must be a path to the program.
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Once the parent drops the write end, the child holds the only copy, so a read returns end of
  // file when the child exits.
  close(fds[1]);
  out_ = fds[0];
}

Child::~Child() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    Wait();
  }
  if (out_ >= 0) close(out_);
}

std::string Child::ReadLine(int timeout_ms) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return line;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return line;
    char c;
    // Reading one byte at a time never takes bytes past the newline, so the next ReadLine starts
    // where this one stopped.
    if (read(out_, &c, 1) != 1) return line;
    if (c == '\n') return line;
    line += c;
  }
}

int Child::Wait() {
  if (pid_ <= 0) return -1;
  if (!reaped_) {
    waitpid(pid_, &status_, 0);
    reaped_ = true;
  }
  // A child killed by SIGKILL gives -9.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -WTERMSIG(status_);
}

void Child::Kill(int signal) {
  if (pid_ > 0 && !reaped_) kill(pid_, signal);
}

std::pair<int, std::string> RunToEnd(std::vector<std::string> args) {
  Child child(std::move(args));
  std::string all;
  for (;;) {
    std::string line = child.ReadLine();
    // An empty line ends the loop too, so output after a blank line is not collected.
    if (line.empty()) break;
    all += line + "\n";
  }
  return {child.Wait(), all};
}

}  // namespace kx::test
