#include "dialogs.h"

#include "create_cef_app.h"
#include "printing/dialog/gtk/print_set_dialog.h"
#include "shell/popup_window/frm_popup_cef.h"
#include "shell/main_window/dialog_hooks.h"

namespace kx {

void RegisterDialogs() {
  // Neither window has an owner.
  Dialogs().ShowPrintSettings = [](GtkWindow*, TShellSettings& settings) { ShowPrintSetDialog(settings); };
  Dialogs().ShowPopupWindow = [](GtkWindow*, const std::string& url) { ShowPopupWindow(*GlobalCEFApp, url); };
  Dialogs().CloseAll = [] {
    if (FrmPrintSet) FrmPrintSet->Close();
    if (FrmPopupCEF) FrmPopupCEF->Close();
  };
}

}  // namespace kx
