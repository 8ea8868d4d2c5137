#pragma once
// TFrmPopupCEF: a second, modal browser window showing one address in its
// own browser. It has no popup, download, context menu or message handling
// of its own.
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "shell/engine/browser_engine.h"

namespace kx {

class TFrmPopupCEF {
 public:
  explicit TFrmPopupCEF(engine::Application& app);
  ~TFrmPopupCEF();  // FormDestroy
  TFrmPopupCEF(const TFrmPopupCEF&) = delete;
  TFrmPopupCEF& operator=(const TFrmPopupCEF&) = delete;

  // Shows the window and returns once it has closed.
  void ShowModal();
  // Closes the window as its frame does.
  void Close() { FormCloseQuery(); }

  std::string sUrl;  // the address to show; set before showing

  GtkWidget* window;
  std::unique_ptr<engine::BrowserWindow> ChromiumWindowPop;

 private:
  void FormShow();
  void Timer1Timer();
  void StartTimer1();
  void ChromiumWindowPopAfterCreated();
  void FormCloseQuery();

  guint Timer1 = 0;  // the 300 ms retry of CreateBrowser while it runs
  GMainLoop* loop_ = nullptr;
  bool closed_ = false;
};

// The process-wide reference: set only while the popup is shown.
extern TFrmPopupCEF* FrmPopupCEF;

// Creates the popup window into FrmPopupCEF on url, shows it modally, then
// clears the reference and frees the window.
void ShowPopupWindow(engine::Application& app, const std::string& url);

}  // namespace kx
