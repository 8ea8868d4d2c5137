/*
 * Declares the WebKitGTK form of the engine's BrowserWindow: a WebKitWebView placed in a GTK
 * container widget, and the container is the widget callers embed. The static On* functions are C
 * signal callbacks that get the window object back from their gpointer argument, so each of them
 * must be connected with this object as user data.
 */
#pragma once
// The browser window control on a WebKitWebView inside a GTK container.
#include <webkit2/webkit2.h>

#include <memory>

#include "shell/engine/browser_engine.h"
#include "webkit_application.h"

namespace kx::engine::webkitgtk {

class WebKitBrowserWindow final : public BrowserWindow {
 public:
  explicit WebKitBrowserWindow(WebKitApplication& app);
  ~WebKitBrowserWindow() override;

  // Callers pack the container returned here, not the web view itself.
  NativeView View() override { return container_; }
  bool CreateBrowser() override;
  // Readiness is only whether view_ is set, so a CreateBrowser that fails leaves this false and
  // the caller may try again.
  bool Initialized() const override { return view_ != nullptr; }
  void LoadURL(const std::string& url) override;
  void LoadHTML(const std::string& html, const std::string& base_url) override;
  std::string CurrentURL() const override;
  void CloseBrowser(bool force) override;
  void NotifyMoveOrResizeStarted() override;
  bool DestroyChildWindow() override;

 private:
  WebKitSettings* MakeSettings() const;
  void ConnectSignals();

  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                gpointer self);
  static gboolean OnUserMessage(WebKitWebView* view, WebKitUserMessage* message, gpointer self);
  static void OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void OnViewClose(WebKitWebView*, gpointer self);
  static void OnViewDestroyed(GtkWidget*, gpointer self);
  static void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested_name, gpointer self);

  bool RaisePopup(const char* uri);

  // A reference, so the application must outlive the window.
  WebKitApplication& app_;
  GtkWidget* container_ = nullptr;
  WebKitWebView* view_ = nullptr;
  gulong download_handler_ = 0;
  bool close_requested_ = false;
  // Notifications posted for later die with the control.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kx::engine::webkitgtk
