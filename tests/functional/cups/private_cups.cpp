/*
 * Test support that reads the scheduler state the fixture recorded and points the CUPS client and
 * started programs at that scheduler. It runs command-line programs with piped input and captured
 * output under a deadline, and keeps a loopback listener thread that collects each connection's
 * bytes. PrivateCups::Use stores the scheduler in a process-wide static and sets CUPS_SERVER, so
 * it must run before CUPS calls and before programs are started. RawQueue builds on RunProgram to
 * add and remove lpadmin queues whose device is a listener's port, and a test then waits on
 * CaptureListener::WaitFor for the documents printed.
 */
#include "private_cups.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>

extern char** environ;

namespace kx::test {
namespace {

Scheduler& CurrentScheduler() {
  static Scheduler scheduler;
  return scheduler;
}

// Keeps letters, digits and underscores, replaces every other character with '_' and stops growing
// at 40 characters, so "Page Devices!" becomes "Page_Devices_".
std::string Sanitized(std::string_view hint) {
  std::string out;
  for (char c : hint) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (out.size() < 40) out += ok ? c : '_';
  }
  return out;
}

}  // namespace

bool ReadSchedulerState(const std::string& state_file, Scheduler& scheduler) {
  std::ifstream in(state_file);
  if (!in) return false;
  std::map<std::string, std::string> values;
  // Lines are KEY=value: the value is everything after the first '=', a later duplicate key
  // overwrites an earlier one, and lines without '=' are skipped.
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  scheduler.socket = values["CUPS_SERVER"];
  scheduler.folder = values["KX_CUPSD_DIR"];
  // A missing pid stays -1; atoi turns a non-numeric one into 0, which the check below rejects as
  // well.
  scheduler.pid = values["KX_CUPSD_PID"].empty() ? -1 : std::atoi(values["KX_CUPSD_PID"].c_str());
  return !scheduler.socket.empty() && scheduler.pid > 0;
}

bool PrivateCups::Use(std::string& error) {
  const char* state = std::getenv("KX_CUPS_STATE_FILE");
  if (!state || !*state) {
    error = "KX_CUPS_STATE_FILE is not set: run the test through ctest (fixture kx_cupsd)";
    return false;
  }
  Scheduler scheduler;
  if (!ReadSchedulerState(state, scheduler)) {
    error = std::string("no private cupsd recorded in ") + state;
    return false;
  }
  return Use(scheduler);
}

bool PrivateCups::Use(const Scheduler& scheduler) {
  CurrentScheduler() = scheduler;
  // The environment variable reaches programs started later; cupsSetServer reaches the CUPS client
  // of this process.
  setenv("CUPS_SERVER", scheduler.socket.c_str(), 1);
  cupsSetServer(scheduler.socket.c_str());
  return true;
}

const Scheduler& PrivateCups::Current() { return CurrentScheduler(); }

ProgramResult RunProgram(const std::vector<std::string>& argv, std::string_view input,
                         std::chrono::milliseconds timeout) {
  ProgramResult result;
  int in[2], out[2], err[2];
  // Close-on-exec keeps every pipe end out of the child except the three that dup2 places on its
  // standard streams.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent keeps only its own ends; closing the child's write ends here is what lets reads see
  // end of file once the child exits.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    result.errors = "cannot start " + argv[0];
    return result;
  }
  // Ignored so that a child which exits without reading its input makes write fail instead of
  // ending the test process.
  signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  // Empty input closes stdin at once, so the child sees end of file immediately.
  if (input.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool out_open = true, err_open = true;
  while ((out_open || err_open) && std::chrono::steady_clock::now() < deadline) {
    // poll skips entries with a negative fd, so closed output streams and a finished stdin are no
    // longer polled.
    pollfd fds[3] = {{out_open ? out[0] : -1, POLLIN, 0}, {err_open ? err[0] : -1, POLLIN, 0}, {in[1], POLLOUT, 0}};
    if (poll(fds, 3, 100) < 0) break;
    char buffer[4096];
    for (int i = 0; i < 2; ++i) {
      // POLLHUP is handled as readable too, so the final read of 0 marks that stream closed.
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? result.output : result.errors).append(buffer, static_cast<std::size_t>(n));
      } else {
        (i == 0 ? out_open : err_open) = false;
      }
    }
    // Writes as much as the pipe accepts each round; a failed write or the last byte closes stdin
    // so the child sees end of file.
    if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR))) {
      const ssize_t n = write(in[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n <= 0 || written == input.size()) {
        close(in[1]);
        in[1] = -1;
      }
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  // Streams still open mean the deadline passed first, so the child is killed before the blocking
  // wait below.
  if (out_open || err_open) kill(pid, SIGKILL);  // ran past its time
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal, the killed one included, reports -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

CaptureListener::CaptureListener() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;  // the system picks a free port
  socklen_t len = sizeof addr;
  // On any failure the constructor returns with port_ 0 and no thread; a socket that was opened
  // stays in listener_ for the destructor to close.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    return;
  }
  port_ = ntohs(addr.sin_port);
  // The thread starts only after port_ is set.
  thread_ = std::thread([this] { Run(); });
}

CaptureListener::~CaptureListener() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Run checks stop_ after each poll of at most 100 ms, so the join returns soon after.
    stop_ = true;
  }
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
}

void CaptureListener::Run() {
  // Owned by the reader thread alone; only finished_ and connections_ are shared, under mutex_.
  std::vector<std::pair<int, std::string>> open;  // connection, bytes so far
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) break;
    }
    std::vector<pollfd> fds{{listener_, POLLIN, 0}};
    for (auto& c : open) fds.push_back({c.first, POLLIN, 0});
    // Timeouts and poll errors just loop back to the stop check.
    if (poll(fds.data(), fds.size(), 100) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      const int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) {
        open.emplace_back(c, std::string());
        std::lock_guard<std::mutex> lock(mutex_);
        ++connections_;
      }
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      // Every polled fd came from open and fds is a separate vector, so the lookup finds it and
      // erasing from open inside this loop is fine.
      auto it = std::find_if(open.begin(), open.end(), [&](auto& c) { return c.first == fds[i].fd; });
      char buffer[65536];
      const ssize_t n = read(it->first, buffer, sizeof buffer);
      if (n > 0) {
        it->second.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      // A read of 0 or an error ends the connection: its bytes move to finished_ and waiters are
      // woken.
      close(it->first);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.push_back(std::move(it->second));
      }
      changed_.notify_all();
      open.erase(it);
    }
  }
  // Connections still open at stop are closed without being recorded.
  for (auto& c : open) close(c.first);
}

std::vector<std::string> CaptureListener::WaitFor(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns when the count is reached or the timeout passes, whichever comes first, with a copy of
  // all finished connections; a count of 0 returns at once, which lets a caller learn how many
  // documents arrived so far.
  changed_.wait_for(lock, timeout, [&] { return finished_.size() >= count; });
  return finished_;
}

std::size_t CaptureListener::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

RawQueue::RawQueue(int port, std::string_view hint) {
  static std::atomic<int> serial{0};
  // The pid and a per-process counter keep names distinct across test processes and within one.
  name_ = "kx_" + Sanitized(hint) + "_" + std::to_string(getpid()) + "_" + std::to_string(serial++);
  // -E enables the queue and lets it accept jobs; the device is a raw socket to the listener's
  // port.
  const auto r = RunProgram({"lpadmin", "-p", name_, "-E", "-v", "socket://127.0.0.1:" + std::to_string(port)});
  ok_ = r.exit_code == 0;
  error_ = r.errors;
}

RawQueue::~RawQueue() {
  // Only a queue that was actually added is deleted.
  if (ok_) RunProgram({"lpadmin", "-x", name_});
}

int RawQueue::PendingJobs() const {
  const auto r = RunProgram({"lpstat", "-o", name_});
  int lines = 0;
  // lpstat -o prints one line per pending job, so the newline count is the job count.
  for (char c : r.output) lines += c == '\n';
  return lines;
}

}  // namespace kx::test
