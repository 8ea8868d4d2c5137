#pragma once
// Runs a function later on the default main context, the way the engine's
// notifications reach the window thread: after the signal that raised them
// has returned.
#include <functional>
#include <memory>

namespace kx::engine::webkitgtk {

// The function runs only while the token still lives.
void PostLater(std::weak_ptr<void> token, std::function<void()> fn);

}  // namespace kx::engine::webkitgtk
