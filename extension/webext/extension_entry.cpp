// Entry point of the web process module: WebKit calls it once in every web
// process, with the start-up text the browser process prepared.
#include <webkit2/webkit-web-extension.h>

#include "extension_start.h"

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                             const GVariant* user_data) {
  kx::StartExtension(extension, user_data);
}
