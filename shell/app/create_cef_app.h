#pragma once
// The engine's application object of this process and its render-process
// hook.
#include <memory>

#include "shell/engine/browser_engine.h"

namespace kx {

// The process-wide application object: created first, freed last.
extern std::unique_ptr<engine::Application> GlobalCEFApp;

// Creates the application object into GlobalCEFApp and attaches the hook
// that hands every render process the shell's render-side module (the
// webext folder of the program) and its start-up data.
void CreateCEFApp();

}  // namespace kx
