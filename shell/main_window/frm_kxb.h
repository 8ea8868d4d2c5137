#pragma once
// TFrmKXB: the main window. A maximised window whose client area is one
// browser showing the shop's web application; it owns the start-up of the
// settings, the browser's creation with retries, the home page, the
// two-stage close protocol, popups, downloads, the context menu, crash
// recovery and the requests posted to it as WM_SHELL_REQUEST.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "extension/forwarded_requests.h"
#include "extension/init_data.h"
#include "shell/engine/browser_engine.h"
#include "home_page.h"
#include "shell/settings/shell_settings.h"

namespace kx {

class TFrmKXB {
 public:
  explicit TFrmKXB(engine::Application& app);
  ~TFrmKXB();
  TFrmKXB(const TFrmKXB&) = delete;
  TFrmKXB& operator=(const TFrmKXB&) = delete;

  // Settings start-up; false when another instance runs (the caller then
  // ends the process with exit code 0).
  bool FormCreate();
  void FormShow();
  // Asks the close protocol to close the window, as the window manager's
  // close button does.
  void Close();
  // A close that needs no question: the session ends or the program was
  // told to stop.
  void CloseConfirmed();

  // Window thread: the handling of WM_SHELL_REQUEST.
  void WMShellRequest(int code, long lparam);

  // Menu commands; the menu stays hidden, the operator reaches the first
  // two through the program's command-line switches.
  void NPrintSetClick();
  void NPageIndexSetClick();
  void NCaptureClick();
  void N5Click();
  void NtestClick();

  // Raised once, when the home page has loaded for the first time.
  std::function<void()> OnHomePageLoaded;
  // Raised when the window has closed and the program may end.
  std::function<void()> OnClosed;

  bool CanClose() const { return FCanClose; }
  bool Closing() const { return FClosing; }
  bool CloseFlagSet() const { return closeFlag; }
  bool ShowingErrorPage() const { return FShowingErrorPage; }
  std::string AddressText() const;
  GtkWindow* Window() const { return GTK_WINDOW(window_); }
  engine::BrowserWindow& ChromiumWindow1() { return *browser_; }
  TShellSettings& Settings() { return FSettings; }
  // What every render process gets at start-up, fixed when the window is
  // created so that a page process started later (after a crash, say) gets
  // the same allowlist as the browser side's receiver.
  const ExtensionInitData& RenderProcessData() const { return render_process_data_; }
  ForwardedRequests& Requests() { return requests_; }

 private:
  void BuildWindow();
  void BuildMenu(GtkWidget* box);
  void BuildAddressPanel(GtkWidget* box);
  void AttachBrowserEvents();

  bool FormCloseQuery();
  void FormDestroy();
  void Timer1Timer();
  void GoBtnClick();
  void ChromiumWindow1AfterCreated();
  void ChromiumWindow1Close();
  void ChromiumWindow1BeforeClose();
  bool ChromiumBeforePopup(const std::string& url);
  bool ChromiumProcessMessageReceived(const ProcessMessage& message);
  void ChromiumBeforeContextMenu(engine::ContextMenu& menu);
  void ChromiumBeforeDownload(const std::string& suggested_name,
                              std::shared_ptr<engine::DownloadCallback> callback);
  void ChromiumRenderProcessTerminated(engine::TerminationReason reason);
  void ChromiumLoadFinished(const std::string& url);

  void HandleCaptureRequest();
  void PostToWindow(std::function<void()> fn);
  void StartTimer1();
  void StopTimer1();

  static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);
  static void OnDestroy(GtkWidget*, gpointer self);
  static gboolean OnConfigure(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnTimer1(gpointer self);

  // Fields of the form, in the order the close protocol reads them.
  bool FCanClose = false;   // the browser is gone; the window may close
  bool FClosing = false;    // closing of the browser has begun
  bool closeFlag = false;   // the operator confirmed; no second question
  std::string popupUrl;     // address for the popup window
  bool FShowingErrorPage = false;

  engine::Application& app_;
  TShellSettings FSettings{};
  ForwardedRequests requests_;
  ExtensionInitData render_process_data_;
  std::unique_ptr<engine::BrowserWindow> browser_;

  GtkWidget* window_ = nullptr;
  GtkWidget* MainMenu1 = nullptr;
  GtkWidget* AddressPnl = nullptr;
  GtkWidget* AddressEdt = nullptr;
  GtkWidget* GoBtn = nullptr;
  guint Timer1 = 0;

  std::string home_url_;  // what the browser loaded when it came up
  bool home_loaded_ = false;
  CrashCounter crashes_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The main form of the browser process while it exists.
extern TFrmKXB* FrmKXB;

}  // namespace kx
