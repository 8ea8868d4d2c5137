#pragma once
// Start-up of the module in a web process: reads the start-up text and
// offers KXExt to every allowed document from then on.
#include <webkit2/webkit-web-extension.h>

namespace kx {

void StartExtension(WebKitWebExtension* extension, const GVariant* user_data);

}  // namespace kx
