// kxnotice: shows the operator one message box and returns when it is
// closed. Render processes have no windows of their own; they start this
// program beside the executable when a device needs to tell the operator
// something, and wait for it.
//   kxnotice CAPTION TEXT
#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kxnotice CAPTION TEXT\n");
    return 2;
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "kxnotice: no display for: %s\n", argv[2]);
    return 1;
  }
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", argv[2]);
  gtk_window_set_title(GTK_WINDOW(box), argv[1]);
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  return 0;
}
