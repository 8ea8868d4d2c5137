#pragma once

namespace kx {

// Tells the main window which modules show its dialogs.
void RegisterDialogs();

}  // namespace kx
