#include "frm_popup_cef.h"

#include "shell/main_window/message_boxes.h"

namespace kx {

TFrmPopupCEF* FrmPopupCEF = nullptr;

namespace {
constexpr int kClientWidth = 690;
constexpr int kClientHeight = 402;
constexpr guint kRetryMs = 300;
}  // namespace

TFrmPopupCEF::TFrmPopupCEF(engine::Application& app) : ChromiumWindowPop(engine::CreateBrowserWindow(app)) {
  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Kx软件");
  gtk_window_set_default_size(GTK_WINDOW(window), kClientWidth, kClientHeight);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);  // fixed border, no maximise
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_modal(GTK_WINDOW(window), TRUE);
  GtkWidget* view = static_cast<GtkWidget*>(ChromiumWindowPop->View());
  gtk_widget_set_size_request(view, kClientWidth, kClientHeight);
  gtk_container_add(GTK_CONTAINER(window), view);

  ChromiumWindowPop->OnAfterCreated = [this] { ChromiumWindowPopAfterCreated(); };
  g_signal_connect_swapped(window, "show", G_CALLBACK(+[](TFrmPopupCEF* self) { self->FormShow(); }), this);
  g_signal_connect_swapped(window, "delete-event", G_CALLBACK(+[](TFrmPopupCEF* self) -> gboolean {
                             self->FormCloseQuery();
                             return TRUE;
                           }),
                           this);
}

TFrmPopupCEF::~TFrmPopupCEF() {
  // The retry timer dies with the window.
  if (Timer1) g_source_remove(Timer1);
  ChromiumWindowPop->OnAfterCreated = nullptr;
  ChromiumWindowPop->DestroyChildWindow();
  ChromiumWindowPop.reset();
  gtk_widget_destroy(window);
  if (loop_) g_main_loop_unref(loop_);
}

void TFrmPopupCEF::ShowModal() {
  loop_ = g_main_loop_new(nullptr, FALSE);
  gtk_widget_show_all(window);
  if (!closed_) g_main_loop_run(loop_);  // it may have closed while showing
  gtk_widget_hide(window);
}

void TFrmPopupCEF::FormShow() {
  if (!ChromiumWindowPop->CreateBrowser()) StartTimer1();
}

void TFrmPopupCEF::StartTimer1() {
  Timer1 = g_timeout_add(kRetryMs, +[](gpointer self) -> gboolean {
    static_cast<TFrmPopupCEF*>(self)->Timer1Timer();
    return G_SOURCE_REMOVE;
  }, this);
}

void TFrmPopupCEF::Timer1Timer() {
  Timer1 = 0;
  if (!ChromiumWindowPop->CreateBrowser() && !ChromiumWindowPop->Initialized()) StartTimer1();
}

void TFrmPopupCEF::ChromiumWindowPopAfterCreated() {
  if (closed_) return;  // closed while the browser was being created
  // The address first, to the operator; the page loads once the box is closed.
  ShowMessage(GTK_WINDOW(window), sUrl);
  if (closed_) return;  // closed while the box was up
  ChromiumWindowPop->LoadURL(sUrl);
}

void TFrmPopupCEF::FormCloseQuery() {
  // Never refused: the browser is closed by force and the window goes at once.
  ChromiumWindowPop->CloseBrowser(true);
  closed_ = true;
  if (loop_ && g_main_loop_is_running(loop_)) g_main_loop_quit(loop_);
}

void ShowPopupWindow(engine::Application& app, const std::string& url) {
  FrmPopupCEF = new TFrmPopupCEF(app);
  FrmPopupCEF->sUrl = url;
  FrmPopupCEF->ShowModal();
  delete FrmPopupCEF;
  FrmPopupCEF = nullptr;
}

}  // namespace kx
