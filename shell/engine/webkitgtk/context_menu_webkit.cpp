/*
 * Adapts a WebKitContextMenu to the shell's ContextMenu interface. Every read goes through ItemAt,
 * which checks the index against ItemCount. An index outside 0..ItemCount()-1 therefore reads as
 * MenuAction::Other with an empty label, and WebKit is never asked for that position.
 */
#include "context_menu_webkit.h"

namespace kx::engine::webkitgtk {

int WebKitContextMenuModel::ItemCount() const { return static_cast<int>(webkit_context_menu_get_n_items(menu_)); }

WebKitContextMenuItem* WebKitContextMenuModel::ItemAt(int index) const {
  if (index < 0 || index >= ItemCount()) return nullptr;
  return webkit_context_menu_get_item_at_position(menu_, static_cast<guint>(index));
}

MenuAction WebKitContextMenuModel::ActionAt(int index) const {
  WebKitContextMenuItem* item = ItemAt(index);
  if (!item) return MenuAction::Other;
  // Only the four navigation stock actions get names of their own. Every other item, including
  // custom ones, is Other.
  switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK: return MenuAction::Back;
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD: return MenuAction::Forward;
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD: return MenuAction::Reload;
    case WEBKIT_CONTEXT_MENU_ACTION_STOP: return MenuAction::Stop;
    default: return MenuAction::Other;
  }
}

std::string WebKitContextMenuModel::LabelAt(int index) const {
  WebKitContextMenuItem* item = ItemAt(index);
  if (!item) return {};
  // The label comes from the item's GtkAction, a deprecated GTK API, so the warnings are silenced
  // only around these calls. An item without an action gives an empty label.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkAction* action = webkit_context_menu_item_get_action(item);
  const char* label = action ? gtk_action_get_label(action) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
  return label ? label : "";
}

// Removing every item makes ItemCount zero, which the browser window's context-menu handler takes
// as a request not to show the menu at all.
void WebKitContextMenuModel::Clear() { webkit_context_menu_remove_all(menu_); }

}  // namespace kx::engine::webkitgtk
