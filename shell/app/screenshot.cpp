#include "screenshot.h"

#include <glib/gstdio.h>

namespace kx {

bool SaveWindowScreenshot(GtkWindow* window, const std::string& png_path) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (!gdk) return false;
  GdkPixbuf* shot =
      gdk_pixbuf_get_from_window(gdk, 0, 0, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
  if (!shot) return false;
  // Written beside the target and renamed, so a reader never sees half a file.
  const std::string partial = png_path + ".part";
  const bool saved = gdk_pixbuf_save(shot, partial.c_str(), "png", nullptr, nullptr) &&
                     g_rename(partial.c_str(), png_path.c_str()) == 0;
  g_object_unref(shot);
  return saved;
}

}  // namespace kx
