#include "dialogs.h"

#include "create_cef_app.h"
#include "printing/dialog/gtk/print_set_dialog.h"
#include "shell/popup_window/frm_popup_cef.h"
#include "shell/main_window/dialog_hooks.h"
#include "shell/main_window/message_boxes.h"

namespace kx {

void RegisterDialogs() {
  // Neither window has an owner.
  Dialogs().ShowPrintSettings = [](GtkWindow*, TShellSettings& settings) { ShowPrintSetDialog(settings); };
  Dialogs().ShowPopupWindow = [](GtkWindow*, const std::string& url) { ShowPopupWindow(*GlobalCEFApp, url); };
  // A box running over either window (an error, the popup's address) ends
  // first, or its own loop would keep the window and the program.
  Dialogs().CloseAll = [] {
    if (FrmPrintSet) {
      EndDialogsOver(GTK_WINDOW(FrmPrintSet->window));
      FrmPrintSet->Close();
    }
    if (FrmPopupCEF) {
      EndDialogsOver(GTK_WINDOW(FrmPopupCEF->window));
      FrmPopupCEF->Close();
    }
  };
}

}  // namespace kx
