#include "extension_start.h"

#include <string>

#include "cards/card_functions.h"
#include "document_origin.h"
#include "extension/init_data.h"
#include "extension/origin_allowlist.h"
#include "kxext_binding.h"
#include "operator_notice.h"
#include "page_messages.h"

namespace kx {
namespace {

OriginAllowlist& Allowlist() {
  static OriginAllowlist list;
  return list;
}

// Every new document in any frame clears its window object first; that is
// when its KXExt is defined, or not, by the document's own origin.
void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  try {
    if (!Allowlist().AllowsOrigin(DocumentOrigin(frame))) return;
    InstallKXExt(frame, world, webkit_web_page_get_id(page));
  } catch (...) {
    // Nothing may cross back into the engine; the document simply goes
    // without KXExt.
  }
}

}  // namespace

void StartExtension(WebKitWebExtension* extension, const GVariant* user_data) {
  try {
    UsePageExtension(extension);
    GVariant* data = const_cast<GVariant*>(user_data);
    if (!data || !g_variant_is_of_type(data, G_VARIANT_TYPE_STRING)) return;
    const auto init = ParseInitData(g_variant_get_string(data, nullptr));
    if (!init) return;
    UseSharedBlockName(init->block_name);
    Allowlist() = OriginAllowlist(init->allowed_origins);
    // The ID card reader leaves a person's data in its work files in the
    // current folder: make that a folder only this user can enter.
    std::string error;
    if (!EnterCardWorkFolder(error)) {
      g_printerr("StoreShell: card work folder: %s; ID cards are not read\n", error.c_str());
      AllowIdCardReads(false);
    }
    SetShowMessage(ShowOperatorNotice);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(OnWindowObjectCleared),
                     nullptr);
  } catch (...) {
    // Without start-up data no document gets KXExt.
  }
}

}  // namespace kx
