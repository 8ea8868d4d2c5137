#include "kxext_binding.h"

#include <JavaScriptCore/JavaScript.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "extension/operations/function_table.h"
#include "extension/operations/page_operations.h"
#include "page_messages.h"
#include "script_values.h"

namespace kx {
namespace {

// Private data of every native entry point: the page whose web view
// receives forwarded requests.
struct PageRef {
  guint64 page_id;
};

void FreePageRef(JSObjectRef object) { delete static_cast<PageRef*>(JSObjectGetPrivate(object)); }

JSValueRef HandleCall(JSContextRef context, const FunctionEntry& entry, JSObjectRef native, size_t argc,
                      const JSValueRef argv[]) {
  try {
    if (argc != entry.parameter_count) return JSValueMakeUndefined(context);
    std::vector<std::string> args;
    args.reserve(argc);
    for (size_t i = 0; i < argc; ++i) {
      auto text = ScriptStringToText(context, argv[i]);
      if (!text) return JSValueMakeUndefined(context);
      args.push_back(std::move(*text));
    }
    const auto* ref = static_cast<PageRef*>(JSObjectGetPrivate(native));
    if (!ref) return JSValueMakeUndefined(context);
    const guint64 page_id = ref->page_id;
    const auto result =
        RunOperation(entry.operation, args, [page_id](const ProcessMessage& message) { SendToView(page_id, message); });
    return result ? TextToScriptString(context, *result) : JSValueMakeUndefined(context);
  } catch (...) {
    // The page gets undefined, never an exception.
    return JSValueMakeUndefined(context);
  }
}

// One entry point per function, each handing its table entry to the one
// handler above. The receiver was checked by the member that called it.
template <std::size_t I>
JSValueRef CallFunction(JSContextRef context, JSObjectRef native, JSObjectRef, size_t argc, const JSValueRef argv[],
                        JSValueRef*) {
  return HandleCall(context, kFunctionTable[I], native, argc, argv);
}

// A callable object class per entry point, so that each native carries the
// page in its private data.
JSClassRef MakeCallableClass(JSObjectCallAsFunctionCallback call) {
  JSClassDefinition definition = kJSClassDefinitionEmpty;
  definition.className = "Function";
  definition.finalize = FreePageRef;
  definition.callAsFunction = call;
  return JSClassCreate(&definition);
}

template <std::size_t... I>
std::array<JSClassRef, sizeof...(I)> MakeEntryClasses(std::index_sequence<I...>) {
  return {MakeCallableClass(&CallFunction<I>)...};
}

const std::array<JSClassRef, kFunctionTable.size()>& EntryClasses() {
  static const auto classes = MakeEntryClasses(std::make_index_sequence<kFunctionTable.size()>{});
  return classes;
}

// An assignment to KXExt would offer a replacement for the operations; a
// script cannot produce one, so it changes nothing.
JSValueRef IgnoreAssignment(JSContextRef context, JSObjectRef, JSObjectRef, size_t, const JSValueRef[],
                            JSValueRef*) {
  return JSValueMakeUndefined(context);
}

// The accessor, run once per document before any of its scripts, while the
// built-in objects are still the engine's own. Every read of KXExt makes a
// new plain object holding one new function per table entry, in table
// order, as ordinary members (an object literal: whatever a page put on
// Object.prototype is not consulted), and marks it. The marker is membership of a
// WeakSet that only this closure reaches: no script can see it or give it
// to an object of its own. A member called on anything unmarked answers
// undefined and runs nothing; otherwise it hands its arguments unchanged to
// its native entry point (made once per document), which checks them.
// Everything is built in script: the engine's callback objects make every
// property written to them slow, and a native call per read costs as much
// again.
std::string AccessorSource() {
  std::string natives, members;
  for (std::size_t i = 0; i < kFunctionTable.size(); ++i) {
    const auto& entry = kFunctionTable[i];
    const std::string native = std::string("n").append(std::to_string(i));
    const std::string name(entry.name);
    natives.append(" const ").append(native).append(" = natives[").append(std::to_string(i)).append("];");
    members.append(i == 0 ? " " : ", ").append(name).append(": function ").append(name).append("(");
    members.append(entry.parameters).append(") { return isMarked(this) ? apply(").append(native);
    members.append(", undefined, arguments) : undefined; }");
  }
  return "(function (global, name, ignore, natives) { 'use strict';"
         " const apply = Reflect.apply, bind = Function.prototype.bind, marked = new WeakSet();"
         " const mark = apply(bind, WeakSet.prototype.add, [marked]);"
         " const isMarked = apply(bind, WeakSet.prototype.has, [marked]);" +
         natives +
         " Object.defineProperty(global, name, {"
         " get: function () { const o = {" +
         members +
         " }; mark(o); return o; },"
         " set: ignore, enumerable: true, configurable: true }); })";
}

JSObjectRef Evaluate(JSContextRef context, const std::string& source) {
  JSStringRef script = JSStringCreateWithUTF8CString(source.c_str());
  JSValueRef exception = nullptr;
  JSValueRef value = JSEvaluateScript(context, script, nullptr, nullptr, 1, &exception);
  JSStringRelease(script);
  if (exception || !value || !JSValueIsObject(context, value)) return nullptr;
  return JSValueToObject(context, value, nullptr);
}

}  // namespace

void InstallKXExt(WebKitFrame* frame, WebKitScriptWorld* world, guint64 page_id) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSGlobalContextRef context = webkit_frame_get_javascript_context_for_script_world(frame, world);
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!context) return;
  static const std::string source = AccessorSource();
  JSObjectRef define = Evaluate(context, source);
  if (!define) return;

  JSValueRef natives[kFunctionTable.size()];
  for (std::size_t i = 0; i < kFunctionTable.size(); ++i)
    natives[i] = JSObjectMake(context, EntryClasses()[i], new PageRef{page_id});
  JSStringRef name = JSStringCreateWithUTF8CString(std::string(kObjectName).c_str());
  const JSValueRef args[] = {
      JSContextGetGlobalObject(context),
      JSValueMakeString(context, name),
      JSObjectMakeFunctionWithCallback(context, name, IgnoreAssignment),
      JSObjectMakeArray(context, kFunctionTable.size(), natives, nullptr),
  };
  JSStringRelease(name);
  JSObjectCallAsFunction(context, define, nullptr, 4, args, nullptr);
}

}  // namespace kx
