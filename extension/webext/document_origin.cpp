#include "document_origin.h"

#include <JavaScriptCore/JavaScript.h>

#include "script_values.h"

namespace kx {
namespace {

// A script world of our own. Page scripts cannot reach its objects, so
// nothing a page (or a page that framed it) did to its own globals, such as
// replacing window.origin, shows here.
WebKitScriptWorld* PrivateWorld() {
  static WebKitScriptWorld* world = webkit_script_world_new();
  return world;
}

}  // namespace

// The frame's address cannot tell this: about:blank and srcdoc documents
// inherit their creator's origin, data: documents and sandboxed frames get
// an opaque one, blob: documents carry their creator's. The engine's own
// answer, window.origin, covers all of them, with one exception: the engine
// serializes the origin of a file: document as "null" as well, since file
// documents are kept apart from each other. A file: document is told from an
// opaque one by its address and by storage, which opaque origins never get.
// Documents that merely inherit a file: origin (about:blank, srcdoc) read as
// opaque here.
constexpr const char kOriginScript[] =
    "(function () {"
    " const origin = window.origin;"
    " if (origin !== 'null' || location.protocol !== 'file:') return origin;"
    " try { return window.localStorage ? 'file://' : 'null'; } catch (e) { return 'null'; }"
    "})()";

std::string DocumentOrigin(WebKitFrame* frame) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSGlobalContextRef context = webkit_frame_get_javascript_context_for_script_world(frame, PrivateWorld());
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!context) return "null";
  JSStringRef script = JSStringCreateWithUTF8CString(kOriginScript);
  JSValueRef exception = nullptr;
  JSValueRef value = JSEvaluateScript(context, script, nullptr, nullptr, 1, &exception);
  JSStringRelease(script);
  if (exception || !value) return "null";
  return ScriptStringToText(context, value).value_or("null");
}

}  // namespace kx
