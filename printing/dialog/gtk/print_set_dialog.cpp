/*
 * Builds the print settings window with GTK, placing labels, three drop-down lists and a save
 * button at fixed pixel positions and wiring their signals. ShowModal shows the window, which
 * fires FormShow to refill the printer list and select the stored choices, then runs a private
 * main loop until Close quits it. BtnOKClick saves the shown texts and closes only on success;
 * ShowPrintSetDialog owns the object and publishes it in FrmPrintSet meanwhile.
 */
#include "print_set_dialog.h"

#include "../print_set_model.h"
#include "printing/spooler.h"

namespace kx {

// Points at the dialog only while ShowPrintSetDialog runs it; null otherwise.
TFrmPrintSet* FrmPrintSet = nullptr;

namespace {

constexpr int kClientWidth = 344;
constexpr int kClientHeight = 179;

// Fixes the widget's size, puts it at pixel coordinates in the fixed container and returns it for
// storing.
GtkWidget* Place(GtkWidget* fixed, GtkWidget* widget, int left, int top, int width, int height) {
  gtk_widget_set_size_request(widget, width, height);
  gtk_fixed_put(GTK_FIXED(fixed), widget, left, top);
  return widget;
}

GtkWidget* Label(GtkWidget* fixed, const char* text, int left, int top, int width, int height) {
  GtkWidget* label = gtk_label_new(text);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  return Place(fixed, label, left, top, width, height);
}

// A drop-down list that accepts only its own entries.
GtkWidget* List(GtkWidget* fixed, const std::vector<std::string>& entries, int left, int top) {
  // A combo box text without an entry field, so the user can only pick listed texts.
  GtkWidget* combo = gtk_combo_box_text_new();
  for (const auto& e : entries) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), e.c_str());
  return Place(fixed, combo, left, top, 207, 21);
}

std::string ShownText(GtkWidget* combo) {
  gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(combo));
  // A list with nothing selected gives null, read as "", and GTK's copy is freed with g_free.
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

// The dialog's metrics: 8 pt text, and lists and buttons as small as the
// layout's 21 and 25 pixel rows.
// Scoped to this dialog by its widget name.
void ApplyCompactStyle(GtkWidget* window) {
  static const char kCss[] =
      "#FrmPrintSet * { font-family: Tahoma, sans-serif; font-size: 8pt; }"
      "#FrmPrintSet combobox button, #FrmPrintSet button { min-height: 0; padding-top: 0; padding-bottom: 0; }";
  // Once per screen: the style outlives the dialog, and every opening adding
  // its own copy would pile them up.
  GdkScreen* screen = gtk_widget_get_screen(window);
  // The provider is stored on the screen under this key, which both marks the style as added and
  // ties the provider's last reference to the screen's lifetime.
  if (g_object_get_data(G_OBJECT(screen), "kx-print-set-style")) return;
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_set_data_full(G_OBJECT(screen), "kx-print-set-style", css, g_object_unref);
}

void ShowError(GtkWidget* parent, const std::string& message) {
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(parent), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK,
                                          "%s", message.c_str());
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

}  // namespace

TFrmPrintSet::TFrmPrintSet(TShellSettings& settings) : settings_(settings) {
  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "打印设置");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_modal(GTK_WINDOW(window), TRUE);
  gtk_window_set_default_size(GTK_WINDOW(window), kClientWidth, kClientHeight);

  // The name is what the style's #FrmPrintSet selectors match.
  gtk_widget_set_name(window, "FrmPrintSet");
  ApplyCompactStyle(window);

  GroupBox1 = gtk_frame_new("选项");
  gtk_widget_set_size_request(GroupBox1, kClientWidth, kClientHeight);
  gtk_container_add(GTK_CONTAINER(window), GroupBox1);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(GroupBox1), fixed);

  Label1 = Label(fixed, "打印机列表：", 21, 32, 72, 13);
  Label6 = Label(fixed, "打印机型号：", 21, 61, 72, 13);
  Label7 = Label(fixed, "纸张宽度：", 33, 90, 60, 13);
  CbbPrts = List(fixed, {}, 98, 29);
  BtnOK = Place(fixed, gtk_button_new_with_label("保存"), 230, 130, 75, 25);
  CbbPrtType = List(fixed, PrinterTypeEntries(), 98, 58);
  CbbPaper = List(fixed, PaperEntries(), 98, 87);
  // Type and paper show their first entry until FormShow applies the stored choice.
  gtk_combo_box_set_active(GTK_COMBO_BOX(CbbPrtType), 0);
  gtk_combo_box_set_active(GTK_COMBO_BOX(CbbPaper), 0);

  // Tab order inside the group: printers, save, type, paper.
  GList* chain = nullptr;
  for (GtkWidget* w : {CbbPrts, BtnOK, CbbPrtType, CbbPaper}) chain = g_list_append(chain, w);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_set_focus_chain(GTK_CONTAINER(fixed), chain);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_list_free(chain);

  // The unary + turns each captureless lambda into a plain function pointer, and the swapped
  // connection passes this as its first argument.
  g_signal_connect_swapped(BtnOK, "clicked", G_CALLBACK(+[](TFrmPrintSet* self) { self->BtnOKClick(); }), this);
  g_signal_connect_swapped(window, "show", G_CALLBACK(+[](TFrmPrintSet* self) { self->FormShow(); }), this);
  // Closing by the frame saves nothing.
  g_signal_connect_swapped(window, "delete-event",
                           G_CALLBACK(+[](TFrmPrintSet* self) -> gboolean {
                             // Returning TRUE stops GTK's default destroy, so the window survives
                             // to be hidden by ShowModal and destroyed by the destructor.
                             self->Close();
                             return TRUE;
                           }),
                           this);
}

TFrmPrintSet::~TFrmPrintSet() {
  if (window) gtk_widget_destroy(window);
  if (loop_) g_main_loop_unref(loop_);
}

void TFrmPrintSet::ShowModal() {
  loop_ = g_main_loop_new(nullptr, FALSE);
  // Showing emits "show", so FormShow fills the lists before the loop starts.
  gtk_widget_show_all(window);
  // Blocks here, with GTK still dispatching events, until Close quits the loop.
  g_main_loop_run(loop_);
  gtk_widget_hide(window);
}

void TFrmPrintSet::Close() {
  // Has no effect when no loop is running, so a second close or one before ShowModal changes
  // nothing.
  if (loop_ && g_main_loop_is_running(loop_)) g_main_loop_quit(loop_);
}

void TFrmPrintSet::FormShow() {
  // A spooler that cannot be reached lists no printers.
  const std::vector<std::string> printers = SystemSpooler().ListPrinters().value_or(std::vector<std::string>{});
  // The list is emptied first, so each showing lists the current printers without duplicates.
  gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(CbbPrts));
  for (const auto& p : printers) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(CbbPrts), p.c_str());
  // Picks, from the printers shown and the stored settings, which entry of each list to activate.
  const PrintSetSelection selection = SelectStored(printers, settings_);
  gtk_combo_box_set_active(GTK_COMBO_BOX(CbbPrts), selection.printer);
  gtk_combo_box_set_active(GTK_COMBO_BOX(CbbPrtType), selection.type);
  gtk_combo_box_set_active(GTK_COMBO_BOX(CbbPaper), selection.paper);
}

void TFrmPrintSet::BtnOKClick() {
  // Saves the text each list shows, "" when nothing is selected, to ConfigPath(), passing
  // settings_ along.
  const Result saved =
      SavePrintSet(ConfigPath(), ShownText(CbbPrts), ShownText(CbbPrtType), ShownText(CbbPaper), settings_);
  if (!saved) {
    ShowError(window, saved.message);  // the dialog stays open
    return;
  }
  Close();
}

void ShowPrintSetDialog(TShellSettings& settings) {
  // The global is set before ShowModal and cleared right after delete, so handlers run by the
  // dialog can reach it and nothing keeps it afterwards.
  FrmPrintSet = new TFrmPrintSet(settings);
  FrmPrintSet->ShowModal();
  delete FrmPrintSet;
  FrmPrintSet = nullptr;
}

}  // namespace kx
