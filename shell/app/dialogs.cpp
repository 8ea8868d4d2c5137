#include "dialogs.h"

#include "printing/dialog/gtk/print_set_dialog.h"
#include "shell/main_window/dialog_hooks.h"

namespace kx {

void RegisterDialogs() {
  // The print settings dialog has no owner window of its own.
  Dialogs().ShowPrintSettings = [](GtkWindow*, TShellSettings& settings) { ShowPrintSetDialog(settings); };
}

}  // namespace kx
