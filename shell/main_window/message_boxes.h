#pragma once
// The operator's dialogs of the main window, each modal over its owner.
#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace kx {

// Information box with OK and Cancel; true for OK.
bool AskOkCancel(GtkWindow* owner, const std::string& caption, const std::string& text);
// Single-line input box; the entered text on OK, nothing on Cancel.
std::optional<std::string> InputQuery(GtkWindow* owner, const std::string& caption, const std::string& prompt,
                                      const std::string& value);
void ShowErrorBox(GtkWindow* owner, const std::string& text);
// Simple message box: the text and an OK button, titled with the program.
void ShowMessage(GtkWindow* owner, const std::string& text);

// Ends every dialog running over owner as its frame's close button would,
// for an owner that is about to close.
void EndDialogsOver(GtkWindow* owner);
// Save dialog with a suggested file name; the chosen path on OK.
std::optional<std::string> AskSavePath(GtkWindow* owner, const std::string& suggested_name);

}  // namespace kx
