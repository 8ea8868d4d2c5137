/*
 * Implements the main window's modal dialogs on GTK. Each dialog is built, run through RunModal
 * and then passed to Finish, which destroys it and drops the extra reference RunModal took.
 * EndDialogsOver answers every dialog that is transient for an owner, which ends the
 * gtk_dialog_run waiting on it.
 */
#include "message_boxes.h"

namespace kx {
namespace {
// Runs a dialog to its answer and destroys it. The dialog goes with its
// owner: a window closed while the dialog is up (the program was told to
// stop) ends the dialog as a Cancel would.
int RunModal(GtkWidget* dialog) {
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  // The extra reference keeps the dialog object readable after the run, even when the owner's
  // destruction destroyed it in the meantime; Finish releases it.
  g_object_ref(dialog);
  // A closed frame gives GTK_RESPONSE_DELETE_EVENT and a destroyed dialog gives GTK_RESPONSE_NONE,
  // and the callers treat both as not accepted.
  return gtk_dialog_run(GTK_DIALOG(dialog));
}

void Finish(GtkWidget* dialog) {
  gtk_widget_destroy(dialog);
  g_object_unref(dialog);
}

int RunAndDestroy(GtkWidget* dialog) {
  const int response = RunModal(dialog);
  Finish(dialog);
  return response;
}
}  // namespace

bool AskOkCancel(GtkWindow* owner, const std::string& caption, const std::string& text) {
  GtkWidget* box = gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK_CANCEL, "%s",
                                          text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
  // Any answer but OK, closing the box included, counts as Cancel.
  return RunAndDestroy(box) == GTK_RESPONSE_OK;
}

std::optional<std::string> InputQuery(GtkWindow* owner, const std::string& caption, const std::string& prompt,
                                      const std::string& value) {
  GtkWidget* dialog = gtk_dialog_new_with_buttons(caption.c_str(), owner, GTK_DIALOG_MODAL, "_OK", GTK_RESPONSE_OK,
                                                  "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
  // With OK as the default and the entry activating it, Enter in the entry answers OK.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_container_set_border_width(GTK_CONTAINER(area), 8);
  gtk_box_set_spacing(GTK_BOX(area), 6);
  GtkWidget* label = gtk_label_new(prompt.c_str());
  gtk_widget_set_halign(label, GTK_ALIGN_START);
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), value.c_str());
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  gtk_widget_set_size_request(entry, 360, -1);
  gtk_box_pack_start(GTK_BOX(area), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(area), entry, FALSE, FALSE, 0);
  gtk_widget_show_all(area);
  const int response = RunModal(dialog);
  std::optional<std::string> text;
  // The text is read before Finish destroys the entry; OK on an empty entry gives an empty string,
  // not nothing.
  if (response == GTK_RESPONSE_OK) text = gtk_entry_get_text(GTK_ENTRY(entry));
  Finish(dialog);
  return text;
}

void ShowErrorBox(GtkWindow* owner, const std::string& text) {
  GtkWidget* box =
      gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text.c_str());
  // g_get_application_name can return null when no name is set, hence the empty title fallback.
  gtk_window_set_title(GTK_WINDOW(box), g_get_application_name() ? g_get_application_name() : "");
  RunAndDestroy(box);
}

void EndDialogsOver(GtkWindow* owner) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GtkWindow* window = GTK_WINDOW(w->data);
    // Only dialogs transient for owner are answered; other toplevels are left alone.
    if (GTK_IS_DIALOG(window) && gtk_window_get_transient_for(window) == owner)
      gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
  }
  // Only the list is freed; the toplevel list holds no references of its own to the windows.
  g_list_free(windows);
}

void ShowMessage(GtkWindow* owner, const std::string& text) {
  GtkWidget* box =
      gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), g_get_application_name() ? g_get_application_name() : "");
  RunAndDestroy(box);
}

std::optional<std::string> AskSavePath(GtkWindow* owner, const std::string& suggested_name) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(nullptr, owner, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), suggested_name.c_str());
  std::optional<std::string> path;
  if (RunModal(dialog) == GTK_RESPONSE_ACCEPT) {
    // A null filename, as for a location with no local path, gives no path, as Cancel would.
    if (char* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      path = chosen;
      g_free(chosen);
    }
  }
  Finish(dialog);
  return path;
}

}  // namespace kx
