#pragma once
// KXExt on a document's global object, built with JavaScriptCore's C API: an
// accessor whose getter builds a new operation object on every read and
// whose setter ignores what is assigned.
#include <webkit2/webkit-web-extension.h>

namespace kx {

// Defines KXExt in the frame's document, in the given script world. The
// operation objects send their forwarded requests through the page `page_id`.
void InstallKXExt(WebKitFrame* frame, WebKitScriptWorld* world, guint64 page_id);

}  // namespace kx
