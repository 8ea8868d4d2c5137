/*
 * Implements the engine's BrowserWindow with a WebKitWebView packed into a vertical GTK box, and
 * that box is the control's View. CreateBrowser builds the view on the application's web context,
 * connects the view's signals and the context's download-started signal, and loads about:blank.
 * From then on, the signals feed the shell's Events and callbacks. The created, close, destroyed
 * and process-termination notices go through PostLater with the alive_ token, so they run after
 * the signal returns and are skipped once this object is gone. Downloads are matched to this view
 * by their web view and handed over as WebKitDownloadCallback objects.
 */
#include "webkit_browser_window.h"

#include "context_menu_webkit.h"
#include "download_webkit.h"
#include "idle_post.h"
#include "process_message_webkit.h"

namespace kx::engine::webkitgtk {

WebKitBrowserWindow::WebKitBrowserWindow(WebKitApplication& app) : app_(app) {
  container_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // Sinking the floating reference keeps the box owned by this object even while a parent adds and
  // removes it; the destructor drops this reference.
  g_object_ref_sink(container_);
  gtk_widget_show(container_);
}

WebKitBrowserWindow::~WebKitBrowserWindow() {
  // Resetting the token first makes every idle post, and every download decision still pending
  // from this window, see the window as gone.
  alive_.reset();
  // The download handler sits on the shared web context with this object as its data, so it is
  // disconnected here.
  if (download_handler_ && app_.Context()) g_signal_handler_disconnect(app_.Context(), download_handler_);
  // Disconnects every view signal carrying this object as data, so a view that outlives this
  // object no longer calls back into it.
  if (view_) g_signal_handlers_disconnect_by_data(view_, this);
  g_object_unref(container_);
}

WebKitSettings* WebKitBrowserWindow::MakeSettings() const {
  WebKitSettings* settings = webkit_settings_new();
  // No GPU on a counter PC worth the name: software rendering without the
  // compositor costs less memory and starts faster.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Every popup reaches OnBeforePopup, also one a script opens after an
  // asynchronous call; the shell decides what becomes of it.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  return settings;
}

bool WebKitBrowserWindow::CreateBrowser() {
  // Only one view at a time: the call fails while a view exists, and also before StartMainProcess
  // has created the context.
  if (!app_.Started() || view_) return false;
  WebKitSettings* settings = MakeSettings();
  view_ = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app_.Context(), "settings", settings, nullptr));
  g_object_unref(settings);
  ConnectSignals();
  gtk_box_pack_start(GTK_BOX(container_), GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_widget_show(GTK_WIDGET(view_));
  webkit_web_view_load_uri(view_, "about:blank");
  // Posted rather than called, so CreateBrowser returns before the shell reacts to the new
  // browser.
  PostLater(alive_, [this] {
    if (OnAfterCreated) OnAfterCreated();
  });
  return true;
}

void WebKitBrowserWindow::ConnectSignals() {
  g_signal_connect(view_, "create", G_CALLBACK(OnCreate), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(view_, "context-menu", G_CALLBACK(OnContextMenu), this);
  g_signal_connect(view_, "user-message-received", G_CALLBACK(OnUserMessage), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(view_, "close", G_CALLBACK(OnViewClose), this);
  g_signal_connect(view_, "destroy", G_CALLBACK(OnViewDestroyed), this);
  // Connected only once per window: download_handler_ stays set after the first view, so a view
  // created later adds no second handler.
  if (!download_handler_)
    download_handler_ = g_signal_connect(app_.Context(), "download-started", G_CALLBACK(OnDownloadStarted), this);
}

void WebKitBrowserWindow::LoadURL(const std::string& url) {
  if (view_) webkit_web_view_load_uri(view_, url.c_str());
}

void WebKitBrowserWindow::LoadHTML(const std::string& html, const std::string& base_url) {
  if (view_) webkit_web_view_load_html(view_, html.c_str(), base_url.c_str());
}

std::string WebKitBrowserWindow::CurrentURL() const {
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  return uri ? uri : "";
}

void WebKitBrowserWindow::CloseBrowser(bool force) {
  // After the first request, any further close request, forced or not, does nothing. OnViewClose
  // checks this same flag before passing a close on.
  if (!view_ || close_requested_) return;
  close_requested_ = true;
  if (force) {
    // Forced: the page is not asked, the control is told to close at once.
    PostLater(alive_, [this] {
      if (OnClose) OnClose();
    });
  } else {
    // Not forced: the page gets its say, and when the view raises close, OnViewClose forwards it.
    webkit_web_view_try_close(view_);
  }
}

void WebKitBrowserWindow::NotifyMoveOrResizeStarted() {
  // The engine draws its own popups (select lists, tooltips) as GTK
  // windows that follow the toplevel; nothing to tell it.
}

bool WebKitBrowserWindow::DestroyChildWindow() {
  if (!view_) return false;
  // Destroying the view raises its destroy signal, which clears view_ and posts OnBeforeClose.
  gtk_widget_destroy(GTK_WIDGET(view_));
  return true;
}

// A missing address is passed on as empty text. The callers below ignore the answer, since this
// backend opens no popup either way.
bool WebKitBrowserWindow::RaisePopup(const char* uri) {
  if (!Events.OnBeforePopup) return false;
  return Events.OnBeforePopup(uri ? uri : "");
}

GtkWidget* WebKitBrowserWindow::OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  static_cast<WebKitBrowserWindow*>(self)->RaisePopup(request ? webkit_uri_request_get_uri(request) : "");
  // This backend opens no engine windows of its own.
  return nullptr;
}

gboolean WebKitBrowserWindow::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                             WebKitPolicyDecisionType type, gpointer self) {
  auto* me = static_cast<WebKitBrowserWindow*>(self);
  // A link or script asking for a new window is reported as a popup and then ignored, so nothing
  // navigates in this view.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    me->RaisePopup(request ? webkit_uri_request_get_uri(request) : "");
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // A main-frame response the view cannot display, such as a ZIP archive, becomes a download
    // that then reaches OnDownloadStarted. Sub-resources and displayable types keep WebKit's
    // default.
    if (webkit_response_policy_decision_is_main_frame_main_resource(response) &&
        !webkit_response_policy_decision_is_mime_type_supported(response)) {
      webkit_policy_decision_download(decision);
      return TRUE;
    }
  }
  // FALSE lets WebKit make its default decision.
  return FALSE;
}

gboolean WebKitBrowserWindow::OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                            WebKitHitTestResult*, gpointer self) {
  auto* me = static_cast<WebKitBrowserWindow*>(self);
  if (!me->Events.OnBeforeContextMenu) return FALSE;
  // The model lives only for this call, so a handler must not keep the reference it is given.
  WebKitContextMenuModel model(menu);
  me->Events.OnBeforeContextMenu(model);
  // A cleared menu is not shown at all.
  return model.ItemCount() == 0 ? TRUE : FALSE;
}

gboolean WebKitBrowserWindow::OnUserMessage(WebKitWebView* view, WebKitUserMessage* message, gpointer self) {
  auto* me = static_cast<WebKitBrowserWindow*>(self);
  if (!me->Events.OnProcessMessageReceived) return FALSE;
  // The sender address is the view's current address. TRUE tells WebKit the message was handled.
  return me->Events.OnProcessMessageReceived(ToProcessMessage(message, webkit_web_view_get_uri(view))) ? TRUE
                                                                                                     : FALSE;
}

void WebKitBrowserWindow::OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                              gpointer self) {
  auto* me = static_cast<WebKitBrowserWindow*>(self);
  if (!me->Events.OnRenderProcessTerminated) return;
  TerminationReason why = TerminationReason::Crashed;
  if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT) why = TerminationReason::OutOfMemory;
  // Any other reason stays Crashed.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) why = TerminationReason::Killed;
  // Raised after the signal returns: the handler may load a page at once.
  PostLater(me->alive_, [me, why] {
    if (me->Events.OnRenderProcessTerminated) me->Events.OnRenderProcessTerminated(why);
  });
}

void WebKitBrowserWindow::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* me = static_cast<WebKitBrowserWindow*>(self);
  // Earlier load events (started, redirected, committed) are dropped.
  if (event != WEBKIT_LOAD_FINISHED || !me->Events.OnLoadFinished) return;
  const char* uri = webkit_web_view_get_uri(view);
  // Called directly, unlike the close and termination notices, which are posted.
  me->Events.OnLoadFinished(uri ? uri : "");
}

void WebKitBrowserWindow::OnViewClose(WebKitWebView*, gpointer self) {
  auto* me = static_cast<WebKitBrowserWindow*>(self);
  // Only a close the shell asked for: a page's window.close() must not take
  // the browser out of the shell's window.
  if (!me->close_requested_) return;
  PostLater(me->alive_, [me] {
    if (me->OnClose) me->OnClose();
  });
}

void WebKitBrowserWindow::OnViewDestroyed(GtkWidget*, gpointer self) {
  auto* me = static_cast<WebKitBrowserWindow*>(self);
  // Cleared at once, so LoadURL, CurrentURL and CreateBrowser see no view before OnBeforeClose
  // even runs; a later CreateBrowser can then build a new view.
  me->view_ = nullptr;
  PostLater(me->alive_, [me] {
    if (me->OnBeforeClose) me->OnBeforeClose();
  });
}

namespace {
// A download can outlive the control that saw it start.
struct DownloadOwner {
  // Valid only while alive has not expired.
  WebKitBrowserWindow* window;
  std::weak_ptr<int> alive;
};
}  // namespace

void WebKitBrowserWindow::OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto* me = static_cast<WebKitBrowserWindow*>(self);
  // The context raises download-started for every view on it, so only downloads of this window's
  // own view are taken.
  if (!me->view_ || webkit_download_get_web_view(download) != me->view_) return;
  // The closure's destroy notify frees the owner record when the download's handler is dropped.
  g_signal_connect_data(
      download, "decide-destination", G_CALLBACK(OnDecideDestination), new DownloadOwner{me, me->alive_},
      [](gpointer data, GClosure*) { delete static_cast<DownloadOwner*>(data); }, GConnectFlags(0));
}

gboolean WebKitBrowserWindow::OnDecideDestination(WebKitDownload* download, gchar* suggested_name,
                                                  gpointer owner) {
  auto* from = static_cast<DownloadOwner*>(owner);
  // Made before any check, so every path either hands it over or cancels it. If the handler drops
  // it undecided, its destructor cancels the download.
  auto callback = std::make_shared<WebKitDownloadCallback>(download);
  // The window died after the download started, so no one is left to choose a path.
  if (from->alive.expired()) {
    callback->Cancel();
    return TRUE;
  }
  WebKitBrowserWindow* me = from->window;
  if (!me->Events.OnBeforeDownload) {
    callback->Cancel();
    return TRUE;
  }
  me->Events.OnBeforeDownload(suggested_name ? suggested_name : "", callback);
  // Returning TRUE on every path keeps WebKit from choosing a destination of its own.
  return TRUE;
}

}  // namespace kx::engine::webkitgtk

namespace kx::engine {
std::unique_ptr<BrowserWindow> CreateBrowserWindow(Application& app) {
  // Assumes the application came from this backend's CreateApplication.
  return std::make_unique<webkitgtk::WebKitBrowserWindow>(static_cast<webkitgtk::WebKitApplication&>(app));
}
}  // namespace kx::engine
