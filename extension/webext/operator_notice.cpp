// A render process owns no window: it starts the program folder's kxnotice
// and waits for the operator to close the box, so the page's call waits
// exactly as long as the operator takes. The texts go as arguments, never
// through a shell.
#include "operator_notice.h"

#include <glib.h>

#include "shell/settings/shell_settings.h"

namespace kx {

void ShowOperatorNotice(const std::string& text, const std::string& caption) {
  TShellSettings settings;
  if (!ReadSharedBlock(settings)) return;
  const std::string program = settings.AppPath.Text() + "kxnotice";
  gchar* argv[] = {const_cast<gchar*>(program.c_str()), const_cast<gchar*>(caption.c_str()),
                   const_cast<gchar*>(text.c_str()), nullptr};
  GError* error = nullptr;
  if (!g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr, nullptr, nullptr, nullptr,
                    &error)) {
    g_printerr("StoreShell: cannot show the operator \"%s\": %s\n", text.c_str(), error->message);
    g_error_free(error);
  }
}

}  // namespace kx
