// The real main window on the real engine, driven on its own loop.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "local_http_server.h"
#include "printing/dialog/gtk/print_set_dialog.h"
#include "shell/popup_window/frm_popup_cef.h"
#include "shell/main_window/frm_kxb.h"
#include "shell_test_support.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace kx::test {
namespace {

// Wraps body in a minimal UTF-8 HTML document, so every route serves a complete page.
std::string Page(const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>t</title></head><body>" + body +
         "</body></html>";
}

// Writes Config.ini with only a PageIndex entry, so the shell loads url as its home page when it
// starts.
void UseHomePage(const std::string& url) { WriteConfig("[SysSet]\nPageIndex=" + url + "\n"); }

// The page at path was asked for and is the browser's address.
bool ShowsHome(LocalHttpServer& server, const std::string& path) {
  // Both checks are needed: the request count shows the server answered, and the current URL shows
  // the browser committed that address.
  if (server.Hits(path) < 1 || !FrmKXB || FrmKXB->ChromiumWindow1().CurrentURL() != server.Url(path)) return false;
  PumpFor(std::chrono::milliseconds(300));  // let the load finish
  return true;
}

// Sends the program SIGTERM, from its loop, once ready() holds.
void StopWhen(std::function<bool()> ready) {
  // The predicate is moved to the heap so it outlives this call. The destroy notify frees it when
  // the 50 ms source is removed, which happens right after the signal is sent.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 50,
      [](gpointer data) -> gboolean {
        if (!(*static_cast<std::function<bool()>*>(data))()) return G_SOURCE_CONTINUE;
        // The signal is sent from a source on the default loop, so it also fires while a modal
        // dialog's nested loop is running.
        kill(getpid(), SIGTERM);
        return G_SOURCE_REMOVE;
      },
      new std::function<bool()>(std::move(ready)),
      [](gpointer data) { delete static_cast<std::function<bool()>*>(data); });
}

// True once the main window object or its GTK window is gone. The stop-signal tests use it as
// their end condition.
bool MainWindowGone() { return !FrmKXB || !FrmKXB->Window(); }

// Points the CUPS library at a scheduler that is not there, for as long as
// it lives: the print settings dialog must never ask the system's.
class NoScheduler {
 public:
  // The previous CUPS_SERVER is kept only if it was set, so the destructor knows whether to
  // restore it or unset it.
  NoScheduler() {
    if (const char* before = std::getenv("CUPS_SERVER")) before_ = before;
    // A socket path inside the scratch program folder, where nothing listens.
    setenv("CUPS_SERVER", (ProgramDir() + "no-scheduler.sock").c_str(), 1);
  }
  ~NoScheduler() {
    if (before_) setenv("CUPS_SERVER", before_->c_str(), 1);
    else unsetenv("CUPS_SERVER");
  }

 private:
  // Empty when CUPS_SERVER was unset at construction.
  std::optional<std::string> before_;
};

// The first close is cancelled, and the window stays exactly as it was. The second is confirmed:
// the window is hidden at once and marked closing, a further close during that phase asks nothing,
// and the program then exits with 0 once the browser has gone.
TEST(MainWindow, CloseQuestionCancelKeepsEverythingOkHidesAndEndsAfterTheBrowserIsGone) {
  LocalHttpServer server;
  server.Route("/home", HtmlReply(Page("home")));
  UseHomePage(server.Url("/home"));
  bool hidden_at_once = false;
  bool asked_twice = false;
  const int code = RunShellWith([&] {
    ASSERT_TRUE(PumpUntil([&] { return ShowsHome(server, "/home"); }, 20s));
    // The extra 500 ms gives a second load of the home page time to show up in the hit count.
    PumpFor(500ms);
    EXPECT_EQ(server.Hits("/home"), 1);  // the home page is loaded exactly once

    {
      // The answerer is scoped to this block, so it only covers the question raised by the Close
      // call inside it.
      DialogAnswerer cancel(GTK_RESPONSE_CANCEL);
      FrmKXB->Close();
      ASSERT_TRUE(cancel.seen().seen);
      EXPECT_EQ(cancel.seen().title, "提示");
      EXPECT_EQ(cancel.seen().text, "确定要关闭吗？");
    }
    EXPECT_FALSE(FrmKXB->CloseFlagSet());
    EXPECT_FALSE(FrmKXB->Closing());
    EXPECT_FALSE(FrmKXB->CanClose());
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(FrmKXB->Window())));
    EXPECT_TRUE(FrmKXB->ChromiumWindow1().Initialized());

    {
      DialogAnswerer ok(GTK_RESPONSE_OK);  // a later close asks again
      FrmKXB->Close();
      ASSERT_TRUE(ok.seen().seen);
    }
    // Read right after the confirmed Close returns and before any pumping, so it shows the hide
    // happened immediately.
    hidden_at_once = FrmKXB->Window() && !gtk_widget_get_visible(GTK_WIDGET(FrmKXB->Window()));
    EXPECT_TRUE(FrmKXB->CloseFlagSet());
    EXPECT_TRUE(FrmKXB->Closing());
    // More close requests while the browser closes ask nothing.
    DialogAnswerer watch(GTK_RESPONSE_CANCEL);
    // Guarded because the window may already be gone by this point.
    if (FrmKXB->Window()) FrmKXB->Close();
    asked_twice = watch.seen().seen;
    // Not asserted here. The exit code and the flags checked after RunShellWith carry the result.
    PumpUntil([] { return !FrmKXB || !FrmKXB->Window(); }, 10s);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(hidden_at_once);
  EXPECT_FALSE(asked_twice);
}

// The stop signal goes out from the loop once the question is on screen. The nested loop inside
// Close must end without an answer, and the program must exit with code 0.
TEST(MainWindow, StopSignalWhileTheCloseQuestionIsUpEndsTheProgram) {
  LocalHttpServer server;
  server.Route("/home", HtmlReply(Page("home")));
  UseHomePage(server.Url("/home"));
  const int code = RunShellWith([&] {
    ASSERT_TRUE(PumpUntil([&] { return ShowsHome(server, "/home"); }, 20s));
    StopWhen(AnyDialogShown);
    FrmKXB->Close();  // returns once the window is gone and takes the question with it
    PumpUntil(MainWindowGone, 10s);
    EXPECT_TRUE(MainWindowGone());
    EXPECT_FALSE(AnyDialogShown());
  });
  EXPECT_EQ(code, 0);
}

TEST(MainWindow, StopSignalWhileThePrintSettingsDialogIsOpenEndsTheProgramAndSavesNothing) {
  LocalHttpServer server;
  server.Route("/home", HtmlReply(Page("home")));
  UseHomePage(server.Url("/home"));
  const std::string config = ReadFile(ProgramDir() + "Config.ini");
  const NoScheduler no_scheduler;
  bool dialog_seen = false;
  const int code = RunShellWith([&] {
    ASSERT_TRUE(PumpUntil([&] { return ShowsHome(server, "/home"); }, 20s));
    // The assignment inside the predicate records that the dialog was really seen before the
    // signal was sent.
    StopWhen([&dialog_seen] { return dialog_seen = FrmPrintSet != nullptr; });
    FrmKXB->NPrintSetClick();  // returns once the dialog has closed
    EXPECT_EQ(FrmPrintSet, nullptr);
    PumpUntil(MainWindowGone, 10s);
    EXPECT_TRUE(MainWindowGone());
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(dialog_seen);
  // Config.ini must match its earlier contents byte for byte, since the interrupted dialog must
  // save nothing.
  EXPECT_EQ(ReadFile(ProgramDir() + "Config.ini"), config);
}

// The switch opens the dialog at start, and this callback runs from the dialog's nested loop. It
// checks that the dialog is visible and modal over a visible main window, then closes it so the
// run can end.
TEST(MainWindow, PrintSettingsSwitchOpensTheDialogOverTheWindow) {
  LocalHttpServer server;
  server.Route("/home", HtmlReply(Page("home")));
  UseHomePage(server.Url("/home"));
  const NoScheduler no_scheduler;
  bool shown = false;
  const int code = RunShellWith(
      [&] {
        // The dialog runs its own loop, which runs this too.
        ASSERT_TRUE(PumpUntil([] { return FrmPrintSet != nullptr; }, 20s));
        shown = gtk_widget_get_visible(FrmPrintSet->window) &&
                gtk_window_get_modal(GTK_WINDOW(FrmPrintSet->window)) && FrmKXB && FrmKXB->Window() &&
                gtk_widget_get_visible(GTK_WIDGET(FrmKXB->Window()));
        FrmPrintSet->Close();
      },
      {"--print-settings"});
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(shown);
  EXPECT_EQ(FrmPrintSet, nullptr);
}

// The popup request first shows a box with the popup's address, answered OK here, and then the
// popup window. A timer closes the popup once the box has been answered and records the popup's
// title; afterwards the global reference must be cleared.
TEST(MainWindow, PopupRequestCodeOpensThePopupWindowOnThePopupAddress) {
  LocalHttpServer server;
  server.Route("/home", HtmlReply(Page("home")));
  UseHomePage(server.Url("/home"));
  // watch is declared outside the lambda, so the pointer handed to the timer stays valid for the
  // whole run.
  struct Watch {
    DialogAnswerer* box = nullptr;
    std::string caption;
    bool closed = false;
  } watch;
  SeenDialog box;
  bool reference_cleared = false;
  RunShellWith([&] {
    ASSERT_TRUE(PumpUntil([&] { return ShowsHome(server, "/home"); }, 20s));
    DialogAnswerer ok(GTK_RESPONSE_OK);  // the popup's box with its address
    watch.box = &ok;
    // Once the box was answered, close the popup as its frame would.
    g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
          auto* w = static_cast<Watch*>(data);
          // The timer waits for both the popup and the answered box, because the box comes first
          // and the title can only be read from a live window.
          if (!FrmPopupCEF || !w->box->seen().seen) return G_SOURCE_CONTINUE;
          w->caption = gtk_window_get_title(GTK_WINDOW(FrmPopupCEF->window));
          FrmPopupCEF->Close();
          w->closed = true;
          return G_SOURCE_REMOVE;
        },
        &watch);
    FrmKXB->WMShellRequest(SR_OPEN_POPUP, 0);  // returns once the popup has closed
    box = ok.seen();
    reference_cleared = FrmPopupCEF == nullptr;
  });
  EXPECT_TRUE(watch.closed);
  EXPECT_EQ(watch.caption, "Kx软件");
  EXPECT_TRUE(box.seen);
  EXPECT_EQ(box.text, "");  // nothing fills popupUrl
  EXPECT_TRUE(reference_cleared);
}

// The signal is sent while the popup's address box is up. The popup and its box must both be gone,
// and the program must exit with 0.
TEST(MainWindow, StopSignalWhileThePopupShowsItsAddressEndsTheProgram) {
  LocalHttpServer server;
  server.Route("/home", HtmlReply(Page("home")));
  UseHomePage(server.Url("/home"));
  const int code = RunShellWith([&] {
    ASSERT_TRUE(PumpUntil([&] { return ShowsHome(server, "/home"); }, 20s));
    StopWhen([] { return FrmPopupCEF && AnyDialogShown(); });
    FrmKXB->WMShellRequest(SR_OPEN_POPUP, 0);  // returns once the popup has closed
    EXPECT_EQ(FrmPopupCEF, nullptr);
    PumpUntil(MainWindowGone, 10s);
    EXPECT_TRUE(MainWindowGone());
    EXPECT_FALSE(AnyDialogShown());
  });
  EXPECT_EQ(code, 0);
}

TEST(MainWindow, DefaultHomePageMissingAtTheRootShowsTheBundledPage) {
  WriteConfig("");  // a fresh install: PageIndex is file:///KXExtension.html
  ASSERT_FALSE(fs::exists("/KXExtension.html"));
  const std::string bundled = "file://" + ProgramDir() + "KXExtension.html";
  std::string address;
  RunShellWith([&] {
    // Not asserted here. The check after PumpFor confirms the bundled page stayed loaded and did
    // not just pass through.
    PumpUntil([&] { return FrmKXB->ChromiumWindow1().CurrentURL() == bundled; }, 20s);
    address = FrmKXB->AddressText();
    PumpFor(300ms);
    EXPECT_EQ(FrmKXB->ChromiumWindow1().CurrentURL(), bundled);
  });
  EXPECT_EQ(address, "file:///KXExtension.html");  // the setting itself is kept
}

// The page opens three windows: a file address, a javascript address, and an http address
// containing spaces, '&', ';' and '$(...)'. The browser program must start exactly once with one
// argument, and the command must not run, which the absence of file x confirms.
TEST(MainWindow, PagePopupStartsTheBrowserProgramWithOneArgumentAndOpensNoWindow) {
  LocalHttpServer server;
  const std::string target = server.Url("/elsewhere") + "?a=1&b=two words;$(touch x)";
  server.Route("/home", HtmlReply(Page("<script>"
                                      "window.open('file:///etc/hostname');"
                                      "window.open('javascript:void(0)');"
                                      "window.open(" + std::string("'") + target + "');"
                                      "</script>")));
  UseHomePage(server.Url("/home"));
  const std::string record = ProgramDir() + "browser-starts.txt";
  // The program named here writes one line per start to record, beginning with its argument count
  // and a tab, as the checks below read it.
  setenv("KX_WEB_BROWSER", MakeStandInBrowser(record).c_str(), 1);
  int toplevels_shown = 0;
  RunShellWith([&] {
    // The record file appears on the first start. The extra second lets any later starts or
    // windows show up before they are counted.
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(record); }, 20s));
    PumpFor(1s);
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
      if (gtk_widget_get_visible(GTK_WIDGET(w->data))) ++toplevels_shown;
    g_list_free(windows);
  });
  unsetenv("KX_WEB_BROWSER");
  // One start, one argument, the address as the page gave it (encoded by
  // the engine where it is not a valid address character).
  const std::string starts = ReadFile(record);
  EXPECT_EQ(std::count(starts.begin(), starts.end(), '\n'), 1) << starts;
  // rfind at position 0 is a prefix test. It returns 0 only when the line starts with '1\t'
  // followed by the address up to 'two'; the rest of the line may be encoded.
  EXPECT_EQ(starts.rfind("1\t" + server.Url("/elsewhere") + "?a=1&b=two", 0), 0u) << starts;
  EXPECT_EQ(toplevels_shown, 1);  // only the main window
  EXPECT_FALSE(fs::exists(ProgramDir() + "x"));
}

// Context menus, asked for with a right click the way the window system
// delivers it; the engine's emissions are counted so that a menu that never
// came cannot pass for a suppressed one.
int menus_asked = 0;
// An emission hook that runs on every context-menu emission of any web view. Returning TRUE keeps
// the hook installed.
gboolean CountMenu(GSignalInvocationHint*, guint, const GValue*, gpointer) {
  ++menus_asked;
  return TRUE;
}

// Depth-first search by GType name through containers. It returns the first match, which may be
// root itself, or null if none is found.
GtkWidget* FindByType(GtkWidget* root, const char* type_name) {
  if (g_strcmp0(G_OBJECT_TYPE_NAME(root), type_name) == 0) return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(root));
  GtkWidget* found = nullptr;
  for (GList* c = children; c && !found; c = c->next) found = FindByType(GTK_WIDGET(c->data), type_name);
  g_list_free(children);
  return found;
}

// Delivers a press and then a release of button 3 through gtk_main_do_event. Each event takes a
// reference on window, which gdk_event_free drops, and carries the seat's pointer as its device.
void RightClick(GtkWidget* view, double x, double y) {
  GdkWindow* window = gtk_widget_get_window(view);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->button.window = GDK_WINDOW(g_object_ref(window));
    event->button.button = 3;
    event->button.x = x;
    event->button.y = y;
    event->button.time = GDK_CURRENT_TIME;
    gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
}

// A menu counts as shown only when it sits inside a visible toplevel of popup type.
bool MenuShown() {
  GList* windows = gtk_window_list_toplevels();
  bool shown = false;
  for (GList* w = windows; w; w = w->next)
    if (gtk_widget_get_visible(GTK_WIDGET(w->data)) && FindByType(GTK_WIDGET(w->data), "GtkMenu") &&
        gtk_window_get_window_type(GTK_WINDOW(w->data)) == GTK_WINDOW_POPUP)
      shown = true;
  g_list_free(windows);
  return shown;
}

// A right click on the page background asks the engine for the Back/Forward/Reload menu, which
// must not be shown. A click on the input field must show its edit menu. The emission count proves
// the first request actually reached the engine.
TEST(MainWindow, ContextMenuBeginningWithBackIsNotShownAndAnyOtherIsShown) {
  LocalHttpServer server;
  // The input spans 300 to 360 px from the top, so y=330 lands on it and y=100 lands on the
  // background.
  server.Route("/home", HtmlReply(Page("<input id=edit style='position:absolute;left:0;top:300px;"
                                       "width:400px;height:60px' value='text'>")));
  UseHomePage(server.Url("/home"));
  bool page_menu_shown = true, edit_menu_shown = false;
  int asked_for_page = 0;
  RunShellWith([&] {
    ASSERT_TRUE(PumpUntil([&] { return ShowsHome(server, "/home"); }, 20s));
    GtkWidget* view = FindByType(GTK_WIDGET(FrmKXB->Window()), "WebKitWebView");
    ASSERT_NE(view, nullptr);
    const guint signal = g_signal_lookup("context-menu", G_OBJECT_TYPE(view));
    const gulong hook = g_signal_add_emission_hook(signal, 0, CountMenu, nullptr, nullptr);
    PumpFor(500ms);
    RightClick(view, 100, 100);  // the page's background: Back, Forward, Reload
    PumpUntil([] { return menus_asked > 0; }, 5s);
    asked_for_page = menus_asked;
    // Gives a menu time to appear, if one were going to, before checking that none did.
    PumpFor(500ms);
    page_menu_shown = MenuShown();
    RightClick(view, 100, 330);  // the edit field: Cut, Copy, Paste...
    edit_menu_shown = PumpUntil([] { return MenuShown(); }, 5s);
    // Removed before the window closes, so CountMenu is not called after this point.
    g_signal_remove_emission_hook(signal, hook);
    // Take the menu down before the window closes.
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
      if (GtkWidget* menu = FindByType(GTK_WIDGET(w->data), "GtkMenu")) gtk_menu_popdown(GTK_MENU(menu));
    g_list_free(windows);
  });
  EXPECT_EQ(asked_for_page, 1);
  EXPECT_FALSE(page_menu_shown);
  EXPECT_TRUE(edit_menu_shown);
}

// A download big enough that a partial file would show.
Reply Attachment() {
  Reply reply;
  reply.content_type = "application/octet-stream";
  // 4 << 20 is 4,194,304 bytes, and the saved file's size is compared against exactly that below.
  reply.body = std::string(4 << 20, 'k');
  reply.extra_headers = "Content-Disposition: attachment; filename=\"report.bin\"\r\n";
  return reply;
}

// Recursively lists every path under the program folder whose file name contains part, so a
// partial or temporary download under such a name would also be counted.
std::vector<std::string> FilesNamedLike(const std::string& part) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(ProgramDir()))
    if (e.path().filename().string().find(part) != std::string::npos) found.push_back(e.path());
  return found;
}

// Cancelling the save question must leave no file at all. Accepting with a chosen path must
// produce exactly that one file, at its full size.
TEST(MainWindow, CancelledDownloadLeavesNoFileAndAConfirmedOneArrivesWhole) {
  LocalHttpServer server;
  server.Route("/home", HtmlReply(Page("home")));
  server.Route("/report", Attachment());
  UseHomePage(server.Url("/home"));
  const std::string chosen = ProgramDir() + "saved/kept-report.bin";
  fs::create_directories(ProgramDir() + "saved");
  std::string suggested;
  RunShellWith([&] {
    ASSERT_TRUE(PumpUntil([&] { return ShowsHome(server, "/home"); }, 20s));
    {
      DialogAnswerer cancel(GTK_RESPONSE_CANCEL);
      FrmKXB->ChromiumWindow1().LoadURL(server.Url("/report"));
      ASSERT_TRUE(PumpUntil([&] { return cancel.seen().seen; }, 10s));
      // Gives a cancelled download time to leave a file behind, if it were going to.
      PumpFor(1500ms);
    }
    EXPECT_EQ(FilesNamedLike("report").size(), 0u);
    {
      DialogAnswerer save(GTK_RESPONSE_ACCEPT, "", chosen);
      FrmKXB->ChromiumWindow1().LoadURL(server.Url("/report"));
      ASSERT_TRUE(PumpUntil([&] { return save.seen().seen; }, 10s));
      // Waits for the full size and not just for the file to exist, since the file can appear
      // before its last byte is written.
      PumpUntil([&] { return fs::exists(chosen) && fs::file_size(chosen) == (4u << 20); }, 15s);
    }
  });
  ASSERT_TRUE(fs::exists(chosen));
  EXPECT_EQ(fs::file_size(chosen), 4u << 20);
  // Exactly one match: the chosen file, with no partial or temporary file left over.
  EXPECT_EQ(FilesNamedLike("report").size(), 1u);
}

// Feeds each request code through WMShellRequest and checks that nothing observable changed: no
// dialog, no close state, the same address and URL, empty request fields, and still only one load
// of the home page.
TEST(MainWindow, RequestCodesOutsideTheTableAndFingerprintCodesChangeNothing) {
  LocalHttpServer server;
  server.Route("/home", HtmlReply(Page("home")));
  UseHomePage(server.Url("/home"));
  RunShellWith([&] {
    ASSERT_TRUE(PumpUntil([&] { return ShowsHome(server, "/home"); }, 20s));
    const std::string before_address = FrmKXB->AddressText();
    for (int code : {0, -1, 1, 7999, 8001, 8847, 8849, 8888, 9999, 8800, 8801, 8802, 8808}) {
      FrmKXB->WMShellRequest(code, 12345);
    }
    PumpFor(500ms);
    EXPECT_FALSE(AnyDialogShown());
    EXPECT_FALSE(FrmKXB->CloseFlagSet() || FrmKXB->Closing() || FrmKXB->CanClose());
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(FrmKXB->Window())));
    EXPECT_EQ(FrmKXB->AddressText(), before_address);
    EXPECT_EQ(FrmKXB->ChromiumWindow1().CurrentURL(), server.Url("/home"));
    EXPECT_EQ(FrmKXB->Requests().CallBackFunName(), "");
    EXPECT_EQ(FrmKXB->Requests().Fpver(), "");
    EXPECT_EQ(server.Hits("/home"), 1);
  });
}

// The home page's FPinit call stores both the version and the callback name. OpenCapture on
// another page, given an empty name, clears the callback name: the capture result then reports
// false, while the version stays.
TEST(MainWindow, RequestsFromTheHomePageAreStoredAndTheCaptureResultFollowsTheLastCallbackName) {
  LocalHttpServer server;
  server.Route("/home", HtmlReply(Page("<script>KXExt.FPinit('10', 'onFinger');</script>")));
  server.Route("/capture", HtmlReply(Page("<script>KXExt.OpenCapture('2', '');</script>")));
  UseHomePage(server.Url("/home"));
  RunShellWith([&] {
    ASSERT_TRUE(PumpUntil([] { return FrmKXB->Requests().Fpver() == "10"; }, 20s));
    EXPECT_EQ(FrmKXB->Requests().CallBackFunName(), "onFinger");
    EXPECT_EQ(FrmKXB->Requests().HandleCaptureRequest(), R"({"Status":true})");

    FrmKXB->ChromiumWindow1().LoadURL(server.Url("/capture"));
    ASSERT_TRUE(PumpUntil([] { return FrmKXB->Requests().CallBackFunName().empty(); }, 20s));
    EXPECT_EQ(FrmKXB->Requests().HandleCaptureRequest(), R"({"Status":false})");
    EXPECT_EQ(FrmKXB->Requests().Fpver(), "10");
  });
}

// Cancelling the home page prompt leaves Config.ini unchanged. Confirming writes the full new
// address there, while the address field and the settings keep its first 255 characters, the
// browser stays on the old page, /next is never requested and the shared block does not change.
TEST(MainWindow, HomePageCommandWritesConfigInFullAndChangesNothingElseUntilRestart) {
  LocalHttpServer server;
  server.Route("/home", HtmlReply(Page("home")));
  UseHomePage(server.Url("/home"));
  // The server's '/next?' URL plus 300 'q' characters exceeds 255 characters, so the truncated
  // view checked below differs from the full value written to the file.
  const std::string next = server.Url("/next?") + std::string(300, 'q');  // longer than a slot
  TShellSettings published_before{}, published_after{};
  SeenDialog asked;
  RunShellWith([&] {
    ASSERT_TRUE(PumpUntil([&] { return ShowsHome(server, "/home"); }, 20s));
    ASSERT_TRUE(ReadSharedBlock(published_before));
    {
      DialogAnswerer cancel(GTK_RESPONSE_CANCEL, "http://127.0.0.1:9/never");
      FrmKXB->NPageIndexSetClick();
    }
    EXPECT_EQ(ReadFile(ProgramDir() + "Config.ini"), "[SysSet]\nPageIndex=" + server.Url("/home") + "\n");
    {
      DialogAnswerer ok(GTK_RESPONSE_OK, next);
      FrmKXB->NPageIndexSetClick();
      asked = ok.seen();
    }
    PumpFor(500ms);
    EXPECT_EQ(FrmKXB->AddressText(), next.substr(0, 255));
    EXPECT_EQ(FrmKXB->Settings().PageIndex.Text(), next.substr(0, 255));
    EXPECT_EQ(FrmKXB->ChromiumWindow1().CurrentURL(), server.Url("/home"));
    ASSERT_TRUE(ReadSharedBlock(published_after));
  });
  EXPECT_EQ(asked.title, "请输入主页地址");
  EXPECT_EQ(asked.prompt, "主页");
  EXPECT_EQ(asked.initial, server.Url("/home"));
  EXPECT_EQ(ReadFile(ProgramDir() + "Config.ini"), "[SysSet]\nPageIndex=" + next + "\n");
  EXPECT_EQ(server.Hits("/next"), 0);
  // Compares the two blocks byte for byte.
  EXPECT_EQ(std::memcmp(&published_before, &published_after, sizeof published_before), 0);
}

// Kills the web processes three times. After each of the first two, the home page is requested
// again and the normal page comes back. After the third, the crash page shows with no new request,
// leaving three hits in all.
TEST(MainWindow, KilledPageProcessBringsTheHomePageBackAndRepeatedDeathsShowTheCrashPage) {
  LocalHttpServer server;
  server.Route("/home", HtmlReply(Page("home")));
  UseHomePage(server.Url("/home"));
  RunShellWith([&] {
    ASSERT_TRUE(PumpUntil([&] { return ShowsHome(server, "/home"); }, 20s));
    for (int death = 1; death <= 3; ++death) {
      // Listed fresh each round, because a new web process comes up after each reload.
      const auto victims = WebProcessesOf(getpid());
      ASSERT_FALSE(victims.empty());
      for (pid_t pid : victims) kill(pid, SIGKILL);
      if (death < 3) {
        // The expected hit count is death + 1, one first load plus one reload per death so far: 2
        // after the first death, 3 after the second.
        ASSERT_TRUE(PumpUntil([&] { return server.Hits("/home") == death + 1; }, 15s)) << "death " << death;
        ASSERT_TRUE(PumpUntil([&] { return !WebProcessesOf(getpid()).empty(); }, 10s));
        PumpFor(300ms);
        EXPECT_FALSE(FrmKXB->ShowingErrorPage());
      }
    }
    // The third death within a minute stops the reloading.
    EXPECT_TRUE(PumpUntil([&] { return FrmKXB->ShowingErrorPage(); }, 10s));
    PumpFor(1s);
    EXPECT_EQ(server.Hits("/home"), 3);
  });
}

}  // namespace
}  // namespace kx::test
