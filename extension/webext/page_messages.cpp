/*
 * Keeps the web extension handed over at start-up. Each forwarded request becomes a user message
 * carrying its name and a string-array parameter, and that message goes to the web view of the
 * page with the given id.
 */
#include "page_messages.h"

namespace kx {
namespace {

WebKitWebExtension*& Extension() {
  static WebKitWebExtension* extension = nullptr;
  return extension;
}

// The entries as an array of strings; a message without entries carries no
// parameters at all.
GVariant* Parameters(const ProcessMessage& message) {
  if (message.args.empty()) return nullptr;
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_STRING_ARRAY);
  for (const auto& entry : message.args) g_variant_builder_add(&builder, "s", entry.c_str());
  return g_variant_builder_end(&builder);
}

}  // namespace

void UsePageExtension(WebKitWebExtension* extension) { Extension() = extension; }

void SendToView(guint64 page_id, const ProcessMessage& message) {
  // Before UsePageExtension runs, nothing is sent.
  if (!Extension()) return;
  WebKitWebPage* page = webkit_web_extension_get_page(Extension(), page_id);
  if (!page) return;
  WebKitUserMessage* user_message = webkit_user_message_new(message.name.c_str(), Parameters(message));
  // No reply is awaited, since no callback is passed.
  webkit_web_page_send_message_to_view(page, user_message, nullptr, nullptr, nullptr);
}

}  // namespace kx
