// Drives the real print settings dialog for tests. Run from a folder that
// holds a copy of this program and its Config.ini, as the shell would be.
//   print_set_harness ACTION...
// Actions run in order once the dialog is shown:
//   dump                 print the three lists and their selections
//   printer NAME|-       choose a printer entry (- : none)
//   type N|-  paper N|-  choose an entry by index
//   save                 click the save button; a message box that appears is
//                        answered and its text printed as "error: TEXT"
//   close                close the dialog by its frame
//   shot PATH            save a screenshot of the dialog as PNG
//   fail-write N         make the Nth write of Config.ini from now on fail
//   getprintset          print what a page's GetPrintSet would answer now
// The program starts up as the shell does (settings loaded and published
// to the shared block); after the dialog has closed it prints the record.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "printing/dialog/gtk/print_set_dialog.h"
#include "printing/print_jobs.h"
#include "shell/settings/posix/system_calls.h"

using namespace kx;

namespace {

std::vector<std::string> g_actions;
std::size_t g_next = 0;

void DumpList(const char* name, GtkWidget* combo) {
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
  std::printf("%s:", name);
  GtkTreeIter it;
  for (gboolean ok = gtk_tree_model_get_iter_first(model, &it); ok; ok = gtk_tree_model_iter_next(model, &it)) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, &it, 0, &text, -1);
    std::printf(" [%s]", text);
    g_free(text);
  }
  std::printf(" selected=%d\n", gtk_combo_box_get_active(GTK_COMBO_BOX(combo)));
}

int g_writes_until_failure = 0;

gboolean FailingSetContents(const gchar* file, const gchar* data, gssize size, GFileSetContentsFlags flags, int mode,
                            GError** error) {
  if (--g_writes_until_failure == 0) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NOSPC, "no space left");
    return FALSE;
  }
  return sys::RealCalls().set_contents(file, data, size, flags, mode, error);
}

int Index(const std::string& arg) { return arg == "-" ? -1 : std::stoi(arg); }

void Choose(GtkWidget* combo, int index) { gtk_combo_box_set_active(GTK_COMBO_BOX(combo), index); }

void ChoosePrinter(GtkWidget* combo, const std::string& name) {
  if (name == "-") return Choose(combo, -1);
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
  GtkTreeIter it;
  int i = 0;
  for (gboolean ok = gtk_tree_model_get_iter_first(model, &it); ok; ok = gtk_tree_model_iter_next(model, &it), ++i) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, &it, 0, &text, -1);
    const bool match = name == text;
    g_free(text);
    if (match) return Choose(combo, i);
  }
}

// Answers the error box that a failed save shows.
gboolean AnswerMessageBox(gpointer) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
    gchar* text = nullptr;
    g_object_get(w->data, "text", &text, nullptr);
    std::printf("error: %s\n", text);
    g_free(text);
    gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_OK);
  }
  g_list_free(windows);
  return G_SOURCE_REMOVE;
}

void Screenshot(GtkWidget* window, const std::string& path) {
  while (gtk_events_pending()) gtk_main_iteration();
  GdkWindow* gdk = gtk_widget_get_window(window);
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk, 0, 0, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
  if (pixbuf) {
    gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
  }
}

gboolean RunNextAction(gpointer) {
  TFrmPrintSet* dialog = FrmPrintSet;
  if (!dialog || g_next >= g_actions.size()) return G_SOURCE_REMOVE;
  const std::string action = g_actions[g_next++];
  auto arg = [&] { return g_next < g_actions.size() ? g_actions[g_next++] : std::string(); };
  if (action == "dump") {
    DumpList("printers", dialog->CbbPrts);
    DumpList("types", dialog->CbbPrtType);
    DumpList("papers", dialog->CbbPaper);
  } else if (action == "printer") {
    ChoosePrinter(dialog->CbbPrts, arg());
  } else if (action == "type") {
    Choose(dialog->CbbPrtType, Index(arg()));
  } else if (action == "paper") {
    Choose(dialog->CbbPaper, Index(arg()));
  } else if (action == "save") {
    g_timeout_add(200, AnswerMessageBox, nullptr);
    gtk_button_clicked(GTK_BUTTON(dialog->BtnOK));
  } else if (action == "close") {
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(dialog->window)));
    gtk_main_do_event(event);
    gdk_event_free(event);
  } else if (action == "fail-write") {
    g_writes_until_failure = std::stoi(arg());
    sys::Calls().set_contents = FailingSetContents;
  } else if (action == "getprintset") {
    std::printf("getprintset: %s\n", GetPrintSetFromSharedBlock().c_str());
  } else if (action == "shot") {
    Screenshot(dialog->window, arg());
  }
  std::fflush(stdout);
  g_timeout_add(50, RunNextAction, nullptr);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  g_actions.assign(argv + 1, argv + argc);
  TShellSettings settings;
  if (StartSettings(settings) != StartOutcome::Started) {
    std::fprintf(stderr, "another instance holds the shared block\n");
    return 1;
  }
  g_timeout_add(300, RunNextAction, nullptr);
  ShowPrintSetDialog(settings);
  // What a page would be told after the dialog closed.
  for (; g_next < g_actions.size(); ++g_next)
    if (g_actions[g_next] == "getprintset") std::printf("getprintset: %s\n", GetPrintSetFromSharedBlock().c_str());
  CloseSharedBlock();
  std::printf("closed PrtName=%s PrtTypeName=%s PrtPager=%s reference=%s\n", settings.PrtName.Text().c_str(),
              settings.PrtTypeName.Text().c_str(), settings.PrtPager.Text().c_str(), FrmPrintSet ? "set" : "cleared");
  return 0;
}
