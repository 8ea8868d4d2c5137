#pragma once
// The WebKitGTK application object: the one web context of the browser
// process, its data folders and languages, and what each web process gets.
#include <webkit2/webkit2.h>

#include "shell/engine/browser_engine.h"

namespace kx::engine::webkitgtk {

class WebKitApplication final : public Application {
 public:
  ~WebKitApplication() override;
  bool StartMainProcess(int& argc, char**& argv) override;
  bool Started() const override { return context_ != nullptr; }
  void OsmodalLoop(bool active) override;

  WebKitWebContext* Context() const { return context_; }

 private:
  static void InitializeWebExtensions(WebKitWebContext* context, gpointer self);

  WebKitWebContext* context_ = nullptr;
};

// Absolute form of an engine folder setting: relative ones count from the
// program's folder.
std::string ProgramRelative(const std::string& folder);

}  // namespace kx::engine::webkitgtk
