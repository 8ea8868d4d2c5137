#pragma once
// A page-to-browser user message as the shell's process message.
#include <webkit2/webkit2.h>

#include "extension/forwarded_requests.h"

namespace kx::engine::webkitgtk {

// String entries of an array or tuple become the arguments by index; any
// other entry reads as an empty text. No parameters: an empty list. Any
// other parameter type: has_args is false.
ProcessMessage ToProcessMessage(WebKitUserMessage* message, const char* sender_uri);

}  // namespace kx::engine::webkitgtk
