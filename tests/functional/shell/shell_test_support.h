#pragma once
// What the functional tests of the shell share: the scratch program folder,
// Config.ini, driving the real main window on its own loop, answering its
// dialogs, and finding the engine's web processes.
#include <gtk/gtk.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace kx::test {

std::string ProgramDir();  // ends in '/'
void WriteConfig(const std::string& content);
std::string ReadFile(const std::string& path);

// Runs the loop until done() or the time is up; answers done().
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
void PumpFor(std::chrono::milliseconds time);

// Runs the program block of StoreShell with body run on its loop once the
// loop is running. body must end the program (closing the main window).
// Answers the program's exit code.
int RunShellWith(const std::function<void()>& body, std::vector<std::string> args = {});

// What an answered dialog showed.
struct SeenDialog {
  bool seen = false;
  std::string title;
  std::string text;      // message boxes: the primary text
  std::string prompt;    // input boxes: the label
  std::string initial;   // input boxes: the entry's text when found
};

// Answers the next dialog that appears, from the loop, with response; for
// input boxes enter is typed first, for save dialogs save_path is chosen.
class DialogAnswerer {
 public:
  DialogAnswerer(int response, std::string enter = {}, std::string save_path = {});
  ~DialogAnswerer();
  const SeenDialog& seen() const { return seen_; }

 private:
  static gboolean Poll(gpointer self);
  int response_;
  std::string enter_;
  std::string save_path_;
  SeenDialog seen_;
  guint source_ = 0;
};

// Any dialog window shown right now.
bool AnyDialogShown();

// The engine's web processes started under pid (directly or not).
std::vector<pid_t> WebProcessesOf(pid_t pid);

// A stand-in for the system's web browser program: it appends one line per
// start to its record, the argument count then each argument, tab-separated.
std::string MakeStandInBrowser(const std::string& record_path);

}  // namespace kx::test
