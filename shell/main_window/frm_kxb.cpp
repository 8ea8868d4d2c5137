/*
 * Implements the main window: a GTK toplevel that holds a hidden menu bar, a hidden address panel
 * and the engine's browser view, with the engine's events routed to the form's handlers. Start-up
 * is FormCreate, then FormShow, which creates the browser or retries every 300 ms until it exists;
 * once the browser is created, the home page loads. Closing takes two passes through
 * FormCloseQuery: the first hides the window and closes the browser, then the engine's close
 * events set FCanClose and call Close again to destroy the window. Deferred work goes through
 * PostToWindow onto the GLib main loop and is dropped once alive_ has been reset.
 */
#include "frm_kxb.h"

#include "dialog_hooks.h"
#include "external_browser.h"
#include "message_boxes.h"

namespace kx {

TFrmKXB* FrmKXB = nullptr;

namespace {
constexpr char kCaption[] = "KxDesk";
constexpr guint kTimer1Interval = 300;  // ms between attempts to create the browser
}  // namespace

TFrmKXB::TFrmKXB(engine::Application& app)
    : app_(app),
      requests_([this](int code, long lparam) { PostToWindow([this, code, lparam] { WMShellRequest(code, lparam); }); }),
      browser_(engine::CreateBrowserWindow(app)) {
  // BuildWindow runs in the body because it packs browser_->View(), so browser_ must already
  // exist.
  BuildWindow();
}

TFrmKXB::~TFrmKXB() {
  // Reset first, so that any call still queued by PostToWindow finds its weak pointer expired and
  // is skipped.
  alive_.reset();
  StopTimer1();
  if (window_) {
    // The form's handlers are disconnected before the widget is destroyed, so OnDestroy does not
    // run here; FormDestroy is called directly in its place.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    FormDestroy();
  }
  if (FrmKXB == this) FrmKXB = nullptr;
}

// --- Layout -----------------------------------------------------------------

void TFrmKXB::BuildWindow() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), kCaption);
  gtk_window_set_default_size(GTK_WINDOW(window_), 784, 462);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  // Without a window manager (a virtual display) nobody maximises the
  // window, so it also starts at the size of the monitor's work area.
  if (GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default())) {
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    if (area.width > 0 && area.height > 0) gtk_window_set_default_size(GTK_WINDOW(window_), area.width, area.height);
  }
  gtk_window_maximize(GTK_WINDOW(window_));
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window_), box);
  BuildMenu(box);
  BuildAddressPanel(box);
  auto* view = static_cast<GtkWidget*>(browser_->View());
  gtk_widget_set_can_focus(view, TRUE);
  gtk_box_pack_start(GTK_BOX(box), view, TRUE, TRUE, 0);
  gtk_widget_show(box);

  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDeleteEvent), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(OnDestroy), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
}

namespace {
GtkWidget* AddItem(GtkWidget* menu, const char* caption, GCallback handler, gpointer self) {
  GtkWidget* item = gtk_menu_item_new_with_label(caption);
  // The swapped connection passes self as the handler's first argument, so each Run instantiation
  // receives the form directly; a null handler leaves the item inert.
  if (handler) g_signal_connect_swapped(item, "activate", handler, self);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  gtk_widget_show(item);
  return item;
}

void AddSeparator(GtkWidget* menu) {
  GtkWidget* item = gtk_separator_menu_item_new();
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  gtk_widget_show(item);
}

template <void (TFrmKXB::*Command)()>
void Run(TFrmKXB* form) {
  (form->*Command)();
}

// A menu loop is a native modal loop for the engine.
void OnMenuShown(GtkWidget*, gpointer app) { static_cast<engine::Application*>(app)->OsmodalLoop(true); }
void OnMenuHidden(GtkWidget*, gpointer app) { static_cast<engine::Application*>(app)->OsmodalLoop(false); }
}  // namespace

void TFrmKXB::BuildMenu(GtkWidget* box) {
  MainMenu1 = gtk_menu_bar_new();
  GtkWidget* N1 = gtk_menu_item_new_with_label("设置");
  GtkWidget* settings_menu = gtk_menu_new();
  AddItem(settings_menu, "打印设置", G_CALLBACK(&Run<&TFrmKXB::NPrintSetClick>), this);
  AddItem(settings_menu, "主页设置", G_CALLBACK(&Run<&TFrmKXB::NPageIndexSetClick>), this);
  AddSeparator(settings_menu);
  AddItem(settings_menu, "打开摄像设备", G_CALLBACK(&Run<&TFrmKXB::NCaptureClick>), this);
  AddSeparator(settings_menu);
  AddItem(settings_menu, "退出", G_CALLBACK(&Run<&TFrmKXB::N5Click>), this);
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(N1), settings_menu);

  GtkWidget* N2 = gtk_menu_item_new_with_label("关于");
  GtkWidget* about_menu = gtk_menu_new();
  AddItem(about_menu, "关于...", G_CALLBACK(&Run<&TFrmKXB::NtestClick>), this);
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(N2), about_menu);

  for (GtkWidget* menu : {settings_menu, about_menu}) {
    g_signal_connect(menu, "show", G_CALLBACK(OnMenuShown), &app_);
    g_signal_connect(menu, "hide", G_CALLBACK(OnMenuHidden), &app_);
  }
  gtk_menu_shell_append(GTK_MENU_SHELL(MainMenu1), N1);
  gtk_menu_shell_append(GTK_MENU_SHELL(MainMenu1), N2);
  // Both top-level items stay hidden: the operator reaches no command here.
  gtk_widget_hide(N1);
  gtk_widget_hide(N2);
  gtk_box_pack_start(GTK_BOX(box), MainMenu1, FALSE, FALSE, 0);
  // no_show_all stops a later show_all on the window from revealing the bar.
  gtk_widget_set_no_show_all(MainMenu1, TRUE);
}

void TFrmKXB::BuildAddressPanel(GtkWidget* box) {
  AddressPnl = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 5);
  gtk_container_set_border_width(GTK_CONTAINER(AddressPnl), 5);
  gtk_widget_set_size_request(AddressPnl, -1, 30);
  AddressEdt = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(AddressEdt), std::string(kDefaultPageIndex).c_str());
  gtk_entry_set_placeholder_text(GTK_ENTRY(AddressEdt), "输入网页地址");
  gtk_widget_set_tooltip_text(AddressEdt, "输入网页地址");
  GoBtn = gtk_button_new_with_label("Go");
  gtk_widget_set_size_request(GoBtn, 31, 20);
  g_signal_connect_swapped(GoBtn, "clicked", G_CALLBACK(&Run<&TFrmKXB::GoBtnClick>), this);
  gtk_box_pack_start(GTK_BOX(AddressPnl), AddressEdt, TRUE, TRUE, 0);
  gtk_box_pack_end(GTK_BOX(AddressPnl), GoBtn, FALSE, FALSE, 0);
  gtk_widget_show(AddressEdt);
  gtk_widget_show(GoBtn);
  // The panel stays insensitive until the browser has been created.
  gtk_widget_set_sensitive(AddressPnl, FALSE);
  gtk_box_pack_start(GTK_BOX(box), AddressPnl, FALSE, FALSE, 0);
  gtk_widget_set_no_show_all(AddressPnl, TRUE);
}

std::string TFrmKXB::AddressText() const { return gtk_entry_get_text(GTK_ENTRY(AddressEdt)); }

// --- Creation and showing -----------------------------------------------------

bool TFrmKXB::FormCreate() {
  FCanClose = false;
  FClosing = false;
  closeFlag = false;
  // Any outcome other than Started ends start-up here, before the allowlist is set.
  if (StartSettings(FSettings) != StartOutcome::Started) return false;
  // The pages that get KXExt are the pages whose requests are taken.
  render_process_data_ = MakeExtensionInitData(FSettings);
  requests_.SetAllowedOrigins(render_process_data_.allowed_origins);
  return true;
}

void TFrmKXB::FormShow() {
  AttachBrowserEvents();
  gtk_widget_show(window_);
  if (!browser_->CreateBrowser()) StartTimer1();
}

void TFrmKXB::AttachBrowserEvents() {
  browser_->OnAfterCreated = [this] { ChromiumWindow1AfterCreated(); };
  browser_->OnClose = [this] { ChromiumWindow1Close(); };
  browser_->OnBeforeClose = [this] { ChromiumWindow1BeforeClose(); };
  auto& events = browser_->Events;
  events.OnBeforePopup = [this](const std::string& url) { return ChromiumBeforePopup(url); };
  events.OnProcessMessageReceived = [this](const ProcessMessage& m) { return ChromiumProcessMessageReceived(m); };
  events.OnBeforeContextMenu = [this](engine::ContextMenu& menu) { ChromiumBeforeContextMenu(menu); };
  events.OnBeforeDownload = [this](const std::string& name, std::shared_ptr<engine::DownloadCallback> cb) {
    ChromiumBeforeDownload(name, std::move(cb));
  };
  events.OnRenderProcessTerminated = [this](engine::TerminationReason r) { ChromiumRenderProcessTerminated(r); };
  events.OnLoadFinished = [this](const std::string& url) { ChromiumLoadFinished(url); };
}

void TFrmKXB::StartTimer1() {
  // At most one timeout is pending at a time; Timer1 holds its source id, or 0 for none.
  if (!Timer1) Timer1 = g_timeout_add(kTimer1Interval, OnTimer1, this);
}

void TFrmKXB::StopTimer1() {
  if (Timer1) g_source_remove(Timer1);
  Timer1 = 0;
}

gboolean TFrmKXB::OnTimer1(gpointer self) {
  auto* form = static_cast<TFrmKXB*>(self);
  form->Timer1 = 0;  // the source ends with this call
  form->Timer1Timer();
  return G_SOURCE_REMOVE;
}

void TFrmKXB::Timer1Timer() {
  // Retries only while creation fails and no view exists yet; once Initialized is true, the timer
  // is not restarted.
  if (!browser_->CreateBrowser() && !browser_->Initialized()) StartTimer1();
}

void TFrmKXB::ChromiumWindow1AfterCreated() {
  gtk_window_set_title(GTK_WINDOW(window_), kCaption);
  gtk_widget_set_sensitive(AddressPnl, TRUE);  // enabled, still invisible
  gtk_entry_set_text(GTK_ENTRY(AddressEdt), FSettings.PageIndex.Text().c_str());
  // home_url_ keeps the resolved address, so a page-process crash reloads the same page that
  // GoBtnClick loads next.
  home_url_ = ResolveHomePage(AddressText(), AppDir());
  GoBtnClick();
}

void TFrmKXB::GoBtnClick() { browser_->LoadURL(ResolveHomePage(AddressText(), AppDir())); }

void TFrmKXB::ChromiumLoadFinished(const std::string& url) {
  // about:blank and empty addresses do not count; home_loaded_ makes OnHomePageLoaded fire at most
  // once.
  if (home_loaded_ || url == "about:blank" || url.empty()) return;
  home_loaded_ = true;
  if (OnHomePageLoaded) OnHomePageLoaded();
}

// --- Close protocol -------------------------------------------------------------

bool TFrmKXB::FormCloseQuery() {
  // The question is asked only while closeFlag is clear; CloseConfirmed and the second pass skip
  // it.
  if (!closeFlag && !AskOkCancel(GTK_WINDOW(window_), "提示", "确定要关闭吗？")) return false;
  closeFlag = true;
  // Only the first pass hides the window and starts closing; later passes only report FCanClose.
  if (!FClosing) {
    FClosing = true;
    gtk_widget_hide(window_);
    if (browser_->Initialized()) {
      // The engine then raises OnClose or OnBeforeClose, whose handlers set FCanClose and call
      // Close, and that second pass returns true.
      browser_->CloseBrowser(true);
    } else {
      // No browser yet, so no engine close event will come: stop trying to
      // create one and let the window close now.
      StopTimer1();
      FCanClose = true;
    }
  }
  // On a first pass with a browser this is false, so delete-event is stopped and the hidden window
  // lives on until the browser is gone.
  return FCanClose;
}

void TFrmKXB::Close() {
  // window_ is null once destroyed, so a Close after destruction does nothing.
  if (window_ && FormCloseQuery()) gtk_widget_destroy(window_);
}

void TFrmKXB::CloseConfirmed() {
  closeFlag = true;
  Close();
}

gboolean TFrmKXB::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  // Returning TRUE from delete-event keeps GTK from destroying the window.
  return static_cast<TFrmKXB*>(self)->FormCloseQuery() ? FALSE : TRUE;
}

void TFrmKXB::OnDestroy(GtkWidget*, gpointer self) {
  auto* form = static_cast<TFrmKXB*>(self);
  // Cleared first, so the destructor and later calls to Close leave the destroyed widget alone.
  form->window_ = nullptr;
  form->StopTimer1();
  form->FormDestroy();
  if (form->OnClosed) form->OnClosed();
}

void TFrmKXB::ChromiumWindow1Close() {
  if (browser_->DestroyChildWindow()) return;  // ChromiumWindow1BeforeClose follows
  FCanClose = true;
  Close();
}

void TFrmKXB::ChromiumWindow1BeforeClose() {
  FCanClose = true;
  // Close is posted so that it runs after this engine callback has returned.
  PostToWindow([this] { Close(); });
}

void TFrmKXB::FormDestroy() { CloseSharedBlock(); }

// --- Engine events --------------------------------------------------------------

bool TFrmKXB::ChromiumBeforePopup(const std::string& url) {
  // The launch result is ignored: a failed start or a non-web address only means that nothing
  // opens.
  OpenInExternalBrowser(url);
  return true;  // the engine's own popup never opens
}

bool TFrmKXB::ChromiumProcessMessageReceived(const ProcessMessage& message) { return requests_.Receive(message); }

void TFrmKXB::ChromiumBeforeContextMenu(engine::ContextMenu& menu) {
  // Menus that begin with navigation (the page's own menu) are not shown.
  if (menu.ItemCount() > 0 && menu.ActionAt(0) == engine::MenuAction::Back) menu.Clear();
}

void TFrmKXB::ChromiumBeforeDownload(const std::string& suggested_name,
                                     std::shared_ptr<engine::DownloadCallback> callback) {
  // The save dialog runs from the main loop after this engine callback has returned; the lambda's
  // own copy of the callback pointer keeps it alive until then.
  PostToWindow([this, suggested_name, callback] {
    if (auto path = AskSavePath(GTK_WINDOW(window_), suggested_name)) callback->Continue(*path);
    else callback->Cancel();
  });
}

void TFrmKXB::ChromiumRenderProcessTerminated(engine::TerminationReason) {
  // There is no reload while closing, nor before the browser was created, since home_url_ is set
  // only at creation.
  if (FClosing || home_url_.empty()) return;
  // The third death within 60 seconds shows the crash page instead of reloading. Deaths at 0 s and
  // 20 s reload home, a third at 40 s shows the page, and the count restarts.
  if (crashes_.RecordAndCheckLimit(CrashCounter::Clock::now())) {
    FShowingErrorPage = true;
    browser_->LoadHTML(CrashPageHtml(home_url_), home_url_);
    return;
  }
  FShowingErrorPage = false;
  browser_->LoadURL(home_url_);
}

// --- Requests -----------------------------------------------------------------

void TFrmKXB::PostToWindow(std::function<void()> fn) {
  // Each posted call carries a weak reference to alive_, which the destructor resets, so calls
  // still queued at that point are skipped instead of reaching a dead form.
  struct Posted {
    std::weak_ptr<int> alive;
    std::function<void()> fn;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* posted = static_cast<Posted*>(data);
        if (!posted->alive.expired()) posted->fn();
        return G_SOURCE_REMOVE;
      },
      new Posted{alive_, std::move(fn)}, [](gpointer data) { delete static_cast<Posted*>(data); });
}

void TFrmKXB::WMShellRequest(int code, long) {
  switch (code) {
    case SR_OPEN_POPUP:
      // The popup window opens only when a module has registered its hook; otherwise the request
      // has no effect.
      if (Dialogs().ShowPopupWindow) Dialogs().ShowPopupWindow(GTK_WINDOW(window_), popupUrl);
      break;
    case SR_OPEN_CAPTURE:
      HandleCaptureRequest();
      break;
    default:
      // The fingerprint codes have no handler; any other code is ignored.
      break;
  }
}

void TFrmKXB::HandleCaptureRequest() {
  // No camera is driven yet; the result is formed for the page's callback.
  (void)requests_.HandleCaptureRequest();
}

// --- Menu commands --------------------------------------------------------------

void TFrmKXB::NPrintSetClick() {
  if (Dialogs().ShowPrintSettings) Dialogs().ShowPrintSettings(GTK_WINDOW(window_), FSettings);
}

void TFrmKXB::NPageIndexSetClick() {
  const auto entered = InputQuery(GTK_WINDOW(window_), "请输入主页地址", "主页", FSettings.PageIndex.Text());
  if (!entered) return;
  // Config.ini is written first, and the settings record and the address box are updated only
  // after the write succeeds, so a failed write leaves both at the old value.
  if (const Result written = WriteIniString(ConfigPath(), "SysSet", "PageIndex", *entered); !written) {
    ShowErrorBox(GTK_WINDOW(window_), written.message);
    return;
  }
  // The browser stays where it is; the new home page is loaded at the next
  // start.
  FSettings.PageIndex.Assign(*entered);
  gtk_entry_set_text(GTK_ENTRY(AddressEdt), FSettings.PageIndex.Text().c_str());
}

void TFrmKXB::NCaptureClick() { HandleCaptureRequest(); }
void TFrmKXB::N5Click() { Close(); }
void TFrmKXB::NtestClick() {}

// --- Notifications to the engine ---------------------------------------------------

gboolean TFrmKXB::OnConfigure(GtkWidget*, GdkEvent*, gpointer self) {
  auto* form = static_cast<TFrmKXB*>(self);
  // Passed on for every move or resize; returning FALSE lets GTK go on handling the event.
  if (form->browser_) form->browser_->NotifyMoveOrResizeStarted();
  return FALSE;
}

}  // namespace kx
