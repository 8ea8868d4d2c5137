/*
 * Opens a page's address in a separate browser program. Only http and https addresses pass, and
 * the program is found on PATH and spawned without a shell through the replaceable LaunchCalls
 * table.
 */
#include "external_browser.h"

#include <cstdlib>

namespace kx {
namespace {
bool IsWebAddress(const std::string& url) {
  // g_uri_parse_scheme gives null when the string has no valid scheme, such as a plain file path,
  // and such a string counts as not web.
  gchar* scheme = g_uri_parse_scheme(url.c_str());
  if (!scheme) return false;
  const bool web = g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0;
  g_free(scheme);
  return web;
}
}  // namespace

LaunchCalls& BrowserLaunchCalls() {
  static LaunchCalls calls{g_spawn_async};
  return calls;
}

std::string ExternalBrowserProgram() {
  const char* chosen = std::getenv("KX_WEB_BROWSER");
  return chosen && *chosen ? chosen : "xdg-open";
}

bool OpenInExternalBrowser(const std::string& url) {
  if (!IsWebAddress(url)) return false;
  const std::string program = ExternalBrowserProgram();
  gchar* argv[] = {const_cast<gchar*>(program.c_str()), const_cast<gchar*>(url.c_str()), nullptr};
  GError* error = nullptr;
  const gboolean started = BrowserLaunchCalls().spawn_async(
      nullptr, argv, nullptr, static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL), nullptr,
      nullptr, nullptr, &error);
  // A browser that fails to start is not reported to the operator.
  if (error) g_error_free(error);
  return started;
}

}  // namespace kx
