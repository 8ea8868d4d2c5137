#include "webkit_application.h"

#include <cstdio>

#include "shell/settings/shell_settings.h"

namespace kx::engine::webkitgtk {

std::string ProgramRelative(const std::string& folder) {
  if (folder.empty() || g_path_is_absolute(folder.c_str())) return folder;
  return ExecutableDir() + folder;
}

WebKitApplication::~WebKitApplication() {
  // Dropping the last reference to the context shuts its network and web
  // processes down.
  if (context_) g_object_unref(context_);
}

bool WebKitApplication::StartMainProcess(int& argc, char**& argv) {
  if (context_) return true;
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "StoreShell: cannot open the display\n");
    return false;
  }
  const std::string cache = ProgramRelative(Cache);
  const std::string data = ProgramRelative(UserDataPath);
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-cache-directory", cache.c_str(), "base-data-directory", data.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  if (!context_) {
    std::fprintf(stderr, "StoreShell: the browser engine cannot start\n");
    return false;
  }
  // One shop application in one window: the engine's smallest cache keeps
  // the memory of the web processes low, and the HTTP cache on disk still
  // serves repeated loads.
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  // The shop's login and the like outlive a restart, as they do in any
  // browser with a profile folder: the engine keeps cookies in memory
  // unless told where to store them.
  const std::string cookies = data + "/cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context_), cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  if (!Locale.empty()) {
    const gchar* languages[] = {Locale.c_str(), nullptr};
    webkit_web_context_set_preferred_languages(context_, languages);
  }
  g_signal_connect(context_, "initialize-web-extensions", G_CALLBACK(InitializeWebExtensions), this);
  return true;
}

void WebKitApplication::InitializeWebExtensions(WebKitWebContext* context, gpointer self) {
  auto* app = static_cast<WebKitApplication*>(self);
  if (!app->OnWebKitInitialized) return;
  const RenderProcessSetup setup = app->OnWebKitInitialized();
  if (!setup.extension_folder.empty())
    webkit_web_context_set_web_extensions_directory(context, setup.extension_folder.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(context,
                                                                 g_variant_new_string(setup.init_data.c_str()));
}

void WebKitApplication::OsmodalLoop(bool) {
  // WebKitGTK runs in the window thread's own loop; menu loops need no
  // notice.
}

}  // namespace kx::engine::webkitgtk

namespace kx::engine {
std::unique_ptr<Application> CreateApplication() { return std::make_unique<webkitgtk::WebKitApplication>(); }
}  // namespace kx::engine
