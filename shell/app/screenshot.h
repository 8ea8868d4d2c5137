#pragma once
#include <gtk/gtk.h>

#include <string>

namespace kx {

// Saves what the window shows on screen as a PNG file.
bool SaveWindowScreenshot(GtkWindow* window, const std::string& png_path);

}  // namespace kx
