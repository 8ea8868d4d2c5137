#pragma once
// Sends forwarded requests from a web page to its web view in the browser
// process.
#include <webkit2/webkit-web-extension.h>

#include "extension/forwarded_requests.h"

namespace kx {

void UsePageExtension(WebKitWebExtension* extension);

// Through the page with this id; nothing is sent when the page is gone.
void SendToView(guint64 page_id, const ProcessMessage& message);

}  // namespace kx
