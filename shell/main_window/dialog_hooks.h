#pragma once
// Windows that come with modules of their own register here, so that the
// main window can open them without depending on them.
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "shell/settings/shell_settings.h"

namespace kx {

struct DialogHooks {
  // The print settings dialog: shown modally over owner; it writes
  // Config.ini and reloads the settings record when saved.
  std::function<void(GtkWindow* owner, TShellSettings& settings)> ShowPrintSettings;
  // The popup window on an address, shown modally.
  std::function<void(GtkWindow* owner, const std::string& url)> ShowPopupWindow;
  // Closes whichever of them is open, as its frame would, without saving.
  std::function<void()> CloseAll;
};

DialogHooks& Dialogs();

}  // namespace kx
