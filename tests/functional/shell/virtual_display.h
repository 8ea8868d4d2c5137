#pragma once
// A private Xvfb server for programs that drive the real window.
#include <sys/types.h>

#include <string>

namespace kx::test {

// Starts Xvfb on a display number it picks itself (-displayfd), so runs
// side by side never collide. Answers its pid and sets `display` (":N"),
// or -1 when it did not start.
pid_t StartVirtualDisplay(const std::string& screen, std::string& display);

}  // namespace kx::test
