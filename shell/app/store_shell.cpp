#include "store_shell.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include "command_line.h"
#include "dialogs.h"
#include "create_cef_app.h"
#include "screenshot.h"
#include "shell/main_window/dialog_hooks.h"
#include "shell/main_window/frm_kxb.h"

namespace kx {
namespace {
constexpr char kTitle[] = "KxDesk";
// The page has loaded; give the engine a moment to paint it.
constexpr guint kPaintDelayMs = 700;

// SIGTERM and SIGINT (logout, service stop, Ctrl+C) close the window the
// orderly way, without the operator's question; an operator window open over
// it closes first, saving nothing, or its own loop would keep the program.
gboolean OnStopSignal(gpointer) {
  if (Dialogs().CloseAll) Dialogs().CloseAll();
  if (FrmKXB) FrmKXB->CloseConfirmed();
  return G_SOURCE_CONTINUE;
}

void ScheduleScreenshot(TFrmKXB& form, const std::string& path) {
  form.OnHomePageLoaded = [&form, path] {
    auto* target = new std::string(path);
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, kPaintDelayMs,
        [](gpointer data) -> gboolean {
          if (FrmKXB && !SaveWindowScreenshot(FrmKXB->Window(), *static_cast<std::string*>(data)))
            std::fprintf(stderr, "StoreShell: cannot save the screenshot\n");
          return G_SOURCE_REMOVE;
        },
        target, [](gpointer data) { delete static_cast<std::string*>(data); });
  };
}

// The operator commands asked for on the command line, once the window shows.
void ScheduleCommands(const CommandLine& line) {
  if (line.print_settings)
    g_idle_add([](gpointer) -> gboolean {
      if (FrmKXB) FrmKXB->NPrintSetClick();
      return G_SOURCE_REMOVE;
    }, nullptr);
  if (line.home_page)
    g_idle_add([](gpointer) -> gboolean {
      if (FrmKXB) FrmKXB->NPageIndexSetClick();
      return G_SOURCE_REMOVE;
    }, nullptr);
}

// Steps 4: the main window and the message loop, in the browser process.
int RunBrowserProcess(const CommandLine& line) {
  g_set_application_name(kTitle);
  RegisterDialogs();
  auto form = std::make_unique<TFrmKXB>(*GlobalCEFApp);
  FrmKXB = form.get();
  if (!form->FormCreate()) {
    // Another instance runs in this session: leave it alone.
    FrmKXB = nullptr;
    return 0;
  }
  bool closed = false;
  form->OnClosed = [&closed] {
    closed = true;
    gtk_main_quit();
  };
  if (!line.screenshot.empty()) ScheduleScreenshot(*form, line.screenshot);
  const guint term = g_unix_signal_add(SIGTERM, OnStopSignal, nullptr);
  const guint intr = g_unix_signal_add(SIGINT, OnStopSignal, nullptr);
  form->FormShow();
  ScheduleCommands(line);
  if (!closed) gtk_main();
  g_source_remove(term);
  g_source_remove(intr);
  FrmKXB = nullptr;
  form.reset();  // releases the shared settings block
  return 0;
}
}  // namespace

int RunStoreShell(int argc, char** argv) {
  CreateCEFApp();
  GlobalCEFApp->Cache = "cef/cache";
  GlobalCEFApp->UserDataPath = "cef/User Data";
  GlobalCEFApp->Locale = "zh-CN";
  // Without a display or an engine there is nothing to run: a failure, said
  // on standard error by the engine layer.
  int code = 1;
  if (GlobalCEFApp->StartMainProcess(argc, argv)) {
    const CommandLine line = ParseCommandLine(argc, argv);
    if (!line.unknown.empty()) {
      std::fprintf(stderr, "StoreShell: unknown switch %s\n", line.unknown.c_str());
      code = 2;
    } else {
      code = RunBrowserProcess(line);
    }
  }
  GlobalCEFApp.reset();  // the engine shuts down
  return code;
}

}  // namespace kx
