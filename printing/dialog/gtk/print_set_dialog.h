#pragma once
// The print settings dialog: printer, printer type and paper width, saved to
// Config.ini. Shown modally by the main window's print settings command.
#include <gtk/gtk.h>

#include "shell/settings/shell_settings.h"

namespace kx {

class TFrmPrintSet {
 public:
  explicit TFrmPrintSet(TShellSettings& settings);
  ~TFrmPrintSet();
  TFrmPrintSet(const TFrmPrintSet&) = delete;
  TFrmPrintSet& operator=(const TFrmPrintSet&) = delete;

  // Shows the dialog and returns when it has closed.
  void ShowModal();

  GtkWidget* window;  // the form itself
  GtkWidget* GroupBox1;
  GtkWidget* Label1;
  GtkWidget* Label6;
  GtkWidget* Label7;
  GtkWidget* CbbPrts;
  GtkWidget* BtnOK;
  GtkWidget* CbbPrtType;
  GtkWidget* CbbPaper;

  // Closes the dialog as its frame does: nothing is saved.
  void Close();

 private:
  void FormShow();
  void BtnOKClick();

  TShellSettings& settings_;
  GMainLoop* loop_ = nullptr;
};

// The process-wide reference: set only while the dialog is shown.
extern TFrmPrintSet* FrmPrintSet;

// The print settings command: creates the dialog into FrmPrintSet, shows it
// modally, then clears the reference and frees the dialog.
void ShowPrintSetDialog(TShellSettings& settings);

}  // namespace kx
