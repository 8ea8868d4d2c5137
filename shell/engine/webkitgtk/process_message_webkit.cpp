#include "process_message_webkit.h"

namespace kx::engine::webkitgtk {

ProcessMessage ToProcessMessage(WebKitUserMessage* message, const char* sender_uri) {
  ProcessMessage out;
  const char* name = webkit_user_message_get_name(message);
  out.name = name ? name : "";
  out.sender_uri = sender_uri ? sender_uri : "";
  GVariant* params = webkit_user_message_get_parameters(message);
  // Pages send their entries as an array of strings; a request without
  // entries ("MsgFPend") comes without parameters and has an empty list.
  if (!params) return out;
  if (g_variant_is_container(params)) {
    const gsize n = g_variant_n_children(params);
    for (gsize i = 0; i < n; ++i) {
      GVariant* child = g_variant_get_child_value(params, i);
      if (g_variant_is_of_type(child, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(child);
        g_variant_unref(child);
        child = inner;
      }
      const bool text = g_variant_is_of_type(child, G_VARIANT_TYPE_STRING);
      out.args.emplace_back(text ? g_variant_get_string(child, nullptr) : "");
      g_variant_unref(child);
    }
  } else if (g_variant_is_of_type(params, G_VARIANT_TYPE_STRING)) {
    out.args.emplace_back(g_variant_get_string(params, nullptr));
  } else {
    out.has_args = false;  // not an argument list at all
  }
  return out;
}

}  // namespace kx::engine::webkitgtk
