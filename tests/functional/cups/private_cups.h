#pragma once
// What a functional test needs of the private CUPS scheduler that the ctest
// fixture `kx_cupsd` starts: pointing the CUPS client at it, raw queues whose
// device is a socket to a capture listener on 127.0.0.1, and running the CUPS
// command-line tools against it.
//
// A test that needs it: FIXTURES_REQUIRED kx_cupsd and the environment
// KX_CUPS_STATE_FILE=${KX_CUPS_STATE_FILE} (see CMakeLists.txt here), then
// PrivateCups::Use() before the first CUPS call.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kx::test {

struct Scheduler {
  std::string socket;  // CUPS_SERVER
  pid_t pid = -1;
  std::string folder;
};

// Reads a state file written by cupsd_start.sh.
bool ReadSchedulerState(const std::string& state_file, Scheduler& scheduler);

class PrivateCups {
 public:
  // Points this process and the programs it starts at the fixture's
  // scheduler. False, with `error` set, when the fixture is not running.
  static bool Use(std::string& error);
  static bool Use(const Scheduler& scheduler);
  static const Scheduler& Current();
};

struct ProgramResult {
  int exit_code = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs a program (found on PATH) with the given standard input, at most
// `timeout`; no shell is involved.
ProgramResult RunProgram(const std::vector<std::string>& argv, std::string_view input = {},
                         std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Accepts connections on 127.0.0.1 at a port the system picks and records
// every byte of each; a connection's bytes are complete once the sender
// closes it.
class CaptureListener {
 public:
  CaptureListener();
  ~CaptureListener();
  CaptureListener(const CaptureListener&) = delete;
  CaptureListener& operator=(const CaptureListener&) = delete;

  int port() const { return port_; }
  // Waits until `count` connections have been closed by the sender, at most
  // `timeout`, and returns the bytes of every closed connection so far.
  std::vector<std::string> WaitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  std::size_t Connections() const;

 private:
  void Run();

  int listener_ = -1;
  int port_ = 0;
  bool stop_ = false;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> finished_;
  std::size_t connections_ = 0;
  std::thread thread_;
};

// A raw queue (no driver, data passed unchanged) whose device is
// socket://127.0.0.1:<port>, under a name no other test uses. Removed again
// on destruction.
class RawQueue {
 public:
  RawQueue(int port, std::string_view hint);
  ~RawQueue();
  RawQueue(const RawQueue&) = delete;
  RawQueue& operator=(const RawQueue&) = delete;

  const std::string& name() const { return name_; }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // Jobs not yet completed on this queue.
  int PendingJobs() const;

 private:
  std::string name_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace kx::test
