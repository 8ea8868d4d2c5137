/*
 * Helpers for the shell's functional tests, which run the real program in this process.
 * RunShellWith queues a test body as a low-priority idle callback and then enters RunStoreShell.
 * The body drives the window by pumping the default GLib main context with PumpUntil or PumpFor.
 * DialogAnswerer polls that same context every 50 ms for a visible dialog, records what it showed
 * and answers it. WebProcessesOf walks /proc for the descendants of a pid, and MakeStandInBrowser
 * writes a shell script that logs its arguments.
 */
#include "shell_test_support.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "shell/app/store_shell.h"
#include "shell/main_window/frm_kxb.h"

namespace fs = std::filesystem;

namespace kx::test {

std::string ProgramDir() {
  // Without KX_FT_PROGRAM_DIR the current folder is used, so the answer is "./"; a set value gets
  // the '/' appended as it is.
  const char* dir = std::getenv("KX_FT_PROGRAM_DIR");
  return std::string(dir ? dir : ".") + "/";
}

void WriteConfig(const std::string& content) {
  // The temporary stream is flushed and closed at the end of the statement, so Config.ini is
  // complete and any old content truncated once this returns.
  std::ofstream(ProgramDir() + "Config.ini", std::ios::binary) << content;
}

std::string ReadFile(const std::string& path) {
  // A missing or unreadable file gives an empty string rather than an error, which lets
  // WebProcessesOf skip processes that exit mid-scan.
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // done() is checked before the deadline, so a condition that already holds answers true even
  // with a zero limit.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // One non-blocking iteration dispatches what is pending; when nothing was, the thread sleeps 5
    // ms instead of spinning.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(5000);
  }
  return true;
}

void PumpFor(std::chrono::milliseconds time) {
  // A condition that never holds makes PumpUntil run to the limit, so the loop is pumped for the
  // whole time and the false result is dropped.
  PumpUntil([] { return false; }, time);
}

int RunShellWith(const std::function<void()>& body, std::vector<std::string> args) {
  std::vector<std::string> words{ProgramDir() + "StoreShell"};
  for (auto& a : args) words.push_back(a);
  std::vector<char*> argv;
  // argv points into the strings held by words, so words must stay unchanged until RunStoreShell
  // returns; the trailing nullptr keeps argv[argc] null.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // The body is copied to the heap so it lives as long as the idle source; the destroy notify
  // passed below deletes it when the source is removed. G_PRIORITY_LOW lets default-priority
  // start-up work run first.
  auto* run = new std::function<void()>(body);
  g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        // Whatever the body did, the program must end.
        if (FrmKXB && FrmKXB->Window()) FrmKXB->CloseConfirmed();
        // Removing the source after one call runs the body once and fires the destroy notify.
        return G_SOURCE_REMOVE;
      },
      run, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  int argc = static_cast<int>(words.size());
  char** argp = argv.data();
  // Returns only after the program's loop has ended, which needs the body or the close above to
  // have ended it.
  return RunStoreShell(argc, argp);
}

namespace {
// Collects root and every widget under it breadth-first; indexing instead of iterating lets the
// vector grow while it is walked, since push_back would invalidate iterators.
std::vector<GtkWidget*> Descendants(GtkWidget* root) {
  std::vector<GtkWidget*> all{root};
  for (size_t i = 0; i < all.size(); ++i) {
    if (!GTK_IS_CONTAINER(all[i])) continue;
    GList* children = gtk_container_get_children(GTK_CONTAINER(all[i]));
    for (GList* c = children; c; c = c->next) all.push_back(GTK_WIDGET(c->data));
    g_list_free(children);
  }
  return all;
}

GtkDialog* ShownDialog() {
  // The caller owns the list but not the windows in it, so only the list is freed; the first
  // visible GtkDialog in list order wins.
  GList* windows = gtk_window_list_toplevels();
  GtkDialog* found = nullptr;
  for (GList* w = windows; w && !found; w = w->next)
    if (GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) found = GTK_DIALOG(w->data);
  g_list_free(windows);
  return found;
}
}  // namespace

bool AnyDialogShown() { return ShownDialog() != nullptr; }

DialogAnswerer::DialogAnswerer(int response, std::string enter, std::string save_path)
    : response_(response), enter_(std::move(enter)), save_path_(std::move(save_path)) {
  // The timer carries this, so the answerer must keep its address until the timer is gone; the
  // destructor removes the timer if no dialog was answered.
  source_ = g_timeout_add(50, Poll, this);
}

DialogAnswerer::~DialogAnswerer() {
  // source_ is zero once Poll has answered and returned G_SOURCE_REMOVE, so a source GLib already
  // dropped is not removed again.
  if (source_) g_source_remove(source_);
}

gboolean DialogAnswerer::Poll(gpointer self) {
  auto* me = static_cast<DialogAnswerer*>(self);
  GtkDialog* dialog = ShownDialog();
  // No dialog yet: try again in 50 ms.
  if (!dialog) return G_SOURCE_CONTINUE;
  // The first sighting records and prepares the dialog; a later tick for the same dialog, as after
  // a file chooser was set up, goes straight to the response.
  if (!me->seen_.seen) {
    me->seen_.seen = true;
    const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
    me->seen_.title = title ? title : "";
    if (GTK_IS_MESSAGE_DIALOG(dialog)) {
      gchar* text = nullptr;
      g_object_get(dialog, "text", &text, nullptr);
      me->seen_.text = text ? text : "";
      g_free(text);
    }
    for (GtkWidget* w : Descendants(gtk_dialog_get_content_area(dialog))) {
      // Entries are read and typed into only while no initial text is recorded, and labels fill
      // prompt only while it is empty, so in a usual input box the first of each is used.
      if (GTK_IS_ENTRY(w) && me->seen_.initial.empty()) {
        me->seen_.initial = gtk_entry_get_text(GTK_ENTRY(w));
        if (!me->enter_.empty()) gtk_entry_set_text(GTK_ENTRY(w), me->enter_.c_str());
      }
      if (GTK_IS_LABEL(w) && me->seen_.prompt.empty()) me->seen_.prompt = gtk_label_get_text(GTK_LABEL(w));
    }
    if (GTK_IS_FILE_CHOOSER(dialog) && !me->save_path_.empty()) {
      const fs::path target(me->save_path_);
      // For save_path "/tmp/out/list.csv" the chooser gets folder "/tmp/out" and name "list.csv".
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), target.parent_path().c_str());
      gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), target.filename().c_str());
      return G_SOURCE_CONTINUE;  // let the chooser take the folder in
    }
  }
  // Cleared before answering because returning G_SOURCE_REMOVE below drops this source, and the
  // destructor must not remove it a second time.
  me->source_ = 0;
  gtk_dialog_response(dialog, me->response_);
  return G_SOURCE_REMOVE;
}

std::vector<pid_t> WebProcessesOf(pid_t root) {
  std::map<pid_t, pid_t> parent;
  std::map<pid_t, std::string> name;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string id = entry.path().filename();
    // Only all-digit names under /proc are processes; entries such as self are skipped.
    if (id.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadFile(entry.path() / "stat");
    // The command name lies between the first '(' and the last ')' and may itself contain ')', so
    // the close is searched from the end.
    const auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    // After ") " come the state letter and the parent pid: "123 (sh) S 45 ..." gives state 'S' and
    // ppid 45.
    std::istringstream rest(stat.substr(close + 2));
    char state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    parent[std::stoi(id)] = ppid;
    name[std::stoi(id)] = stat.substr(open + 1, close - open - 1);
  }
  std::vector<pid_t> found;
  for (const auto& [pid, comm] : name) {
    // Linux truncates command names to 15 characters, so this prefix is the whole name the process
    // shows.
    if (comm.rfind("WebKitWebProces", 0) != 0) continue;
    // Walks up the recorded parents, stopping at pid 1 or at an unknown pid, which operator[]
    // records with parent 0; root itself is never counted, only its descendants.
    for (pid_t up = parent[pid]; up > 1; up = parent[up])
      if (up == root) {
        found.push_back(pid);
        break;
      }
  }
  return found;
}

std::string MakeStandInBrowser(const std::string& record_path) {
  const std::string path = ProgramDir() + "stand-in-browser";
  // The script appends one line per start: for arguments a and b it writes "2\ta\tb"; record_path
  // is placed inside single quotes in the script.
  std::ofstream(path) << "#!/bin/sh\n"
                         "{ printf '%s' \"$#\"; for a in \"$@\"; do printf '\\t%s' \"$a\"; done; echo; } >> '"
                      << record_path << "'\n";
  // 0755 makes the script executable so it can be started as a browser program.
  chmod(path.c_str(), 0755);
  return path;
}

}  // namespace kx::test
