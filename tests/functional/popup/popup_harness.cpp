// Drives the real popup window for tests. Run from a folder that holds a
// copy of this program, as the shell's program folder would.
//   popup_harness URL [close-at-show]
// Answers the address box (printing "message: TEXT"), waits for the page,
// saves a screenshot beside the program ("popup.png"), prints the window's
// caption and size, and closes the window by its frame. With close-at-show
// the window is closed by its frame while its browser is being created.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "shell/engine/browser_engine.h"
#include "shell/popup_window/frm_popup_cef.h"
#include "shell/settings/shell_settings.h"

using namespace kx;

namespace {

std::string g_target;
bool g_loaded = false;
int g_ticks = 0;

void CloseByFrame(GtkWidget* window) {
  GdkEvent* event = gdk_event_new(GDK_DELETE);
  event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

void Screenshot(GtkWidget* window, const std::string& path) {
  GdkWindow* gdk = gtk_widget_get_window(window);
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk, 0, 0, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
  if (!pixbuf) return;
  gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
}

// Answers a message box that shows, and finishes once the page is there.
gboolean Watch(gpointer) {
  if (!FrmPopupCEF) return G_SOURCE_REMOVE;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
    gchar* text = nullptr;
    g_object_get(w->data, "text", &text, nullptr);
    std::printf("message: %s\n", text ? text : "");
    g_free(text);
    gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_OK);
  }
  g_list_free(windows);
  // An empty address loads nothing: give it a moment, then finish.
  if (g_loaded || ++g_ticks > 40) {
    while (gtk_events_pending()) gtk_main_iteration();
    Screenshot(FrmPopupCEF->window, ExecutableDir() + "popup.png");
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(FrmPopupCEF->window), &width, &height);
    std::printf("caption: %s\nsize: %dx%d\nresizable: %d\nmodal: %d\nloaded: %s\n",
                gtk_window_get_title(GTK_WINDOW(FrmPopupCEF->window)), width, height,
                gtk_window_get_resizable(GTK_WINDOW(FrmPopupCEF->window)),
                gtk_window_get_modal(GTK_WINDOW(FrmPopupCEF->window)),
                FrmPopupCEF->ChromiumWindowPop->CurrentURL().c_str());
    std::fflush(stdout);
    CloseByFrame(FrmPopupCEF->window);
    return G_SOURCE_REMOVE;
  }
  std::fflush(stdout);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  const std::string url = argv[1];
  g_target = url;
  const bool close_at_show = argc > 2 && std::string(argv[2]) == "close-at-show";
  auto app = engine::CreateApplication();
  app->Cache = "cef/cache";
  app->UserDataPath = "cef/User Data";
  app->Locale = "zh-CN";
  if (!app->StartMainProcess(argc, argv)) return 2;
  g_set_application_name("KxDesk");

  if (close_at_show) {
    // Closed by its frame as soon as it shows, while its browser is still
    // being created.
    {
      TFrmPopupCEF form(*app);
      form.sUrl = url;
      g_signal_connect_after(form.window, "show", G_CALLBACK(+[](GtkWidget* window) { CloseByFrame(window); }),
                             nullptr);
      form.ShowModal();
      g_timeout_add(500, Watch, nullptr);  // a box shown now would be reported
      for (int i = 0; i < 10; ++i) g_main_context_iteration(nullptr, FALSE);
    }
    std::printf("closed at show\n");
    app.reset();
    return 0;
  }
  // The harness watches the window the way an operator would.
  g_idle_add([](gpointer) -> gboolean {
    if (!FrmPopupCEF) return G_SOURCE_CONTINUE;
    // The browser comes up on about:blank first; wait for the address itself.
    FrmPopupCEF->ChromiumWindowPop->Events.OnLoadFinished = [](const std::string& loaded) {
      if (loaded == g_target) g_loaded = true;
    };
    g_timeout_add(100, Watch, nullptr);
    return G_SOURCE_REMOVE;
  }, nullptr);
  ShowPopupWindow(*app, url);
  std::printf("closed reference=%s\n", FrmPopupCEF ? "set" : "cleared");
  app.reset();
  return 0;
}
