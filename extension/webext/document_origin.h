#pragma once
// The origin of the document a frame shows right now, as the engine itself
// serializes it ("https://host:port", "file://", or "null" when opaque).
#include <webkit2/webkit-web-extension.h>

#include <string>

namespace kx {

std::string DocumentOrigin(WebKitFrame* frame);

}  // namespace kx
