/*
 * Holds the menu pointer without taking a reference of its own. The browser window builds one of
 * these on its stack for each context-menu signal and drops it when the handler returns.
 */
#pragma once
// The engine's context menu model over a WebKitContextMenu.
#include <webkit2/webkit2.h>

#include "shell/engine/browser_engine.h"

namespace kx::engine::webkitgtk {

class WebKitContextMenuModel final : public ContextMenu {
 public:
  explicit WebKitContextMenuModel(WebKitContextMenu* menu) : menu_(menu) {}
  int ItemCount() const override;
  MenuAction ActionAt(int index) const override;
  std::string LabelAt(int index) const override;
  void Clear() override;

 private:
  WebKitContextMenuItem* ItemAt(int index) const;
  WebKitContextMenu* menu_;
};

}  // namespace kx::engine::webkitgtk
