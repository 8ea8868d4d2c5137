#pragma once
// Hands a page's popup address to the system's web browser program.
#include <glib.h>

#include <string>

namespace kx {

// The program that opens addresses: KX_WEB_BROWSER when set, else xdg-open.
std::string ExternalBrowserProgram();

// Only http and https addresses are handed over, as the program's single
// argument and without a shell; anything else is dropped. True when the
// program was started.
bool OpenInExternalBrowser(const std::string& url);

// The process start, reached through a table so that a test can make it fail.
struct LaunchCalls {
  gboolean (*spawn_async)(const gchar* working_directory, gchar** argv, gchar** envp, GSpawnFlags flags,
                          GSpawnChildSetupFunc child_setup, gpointer user_data, GPid* child_pid, GError** error);
};
LaunchCalls& BrowserLaunchCalls();

}  // namespace kx
