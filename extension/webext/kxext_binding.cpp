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

// Private data of `make` and of every operation object: the page whose
// web view receives forwarded requests.
struct PageRef {
  guint64 page_id;
};

void FreePageRef(JSObjectRef object) { delete static_cast<PageRef*>(JSObjectGetPrivate(object)); }

JSClassRef MakeClass(JSObjectCallAsFunctionCallback call) {
  JSClassDefinition definition = kJSClassDefinitionEmpty;
  definition.className = "Object";
  definition.finalize = FreePageRef;
  definition.callAsFunction = call;
  return JSClassCreate(&definition);
}

// Being an instance of this class is the marker of an operation object: only
// the getter (through `make`, which only it can reach) creates such objects,
// and no script can give the class to an object of its own.
JSClassRef OperationObjectClass() {
  static JSClassRef object_class = MakeClass(nullptr);
  return object_class;
}

JSValueRef HandleCall(JSContextRef context, const FunctionEntry& entry, JSObjectRef receiver, size_t argc,
                      const JSValueRef argv[]) {
  try {
    if (!receiver || !JSValueIsObjectOfClass(context, receiver, OperationObjectClass()))
      return JSValueMakeUndefined(context);
    if (argc != entry.parameter_count) return JSValueMakeUndefined(context);
    std::vector<std::string> args;
    args.reserve(argc);
    for (size_t i = 0; i < argc; ++i) {
      auto text = ScriptStringToText(context, argv[i]);
      if (!text) return JSValueMakeUndefined(context);
      args.push_back(std::move(*text));
    }
    const guint64 page_id = static_cast<PageRef*>(JSObjectGetPrivate(receiver))->page_id;
    const auto result =
        RunOperation(entry.operation, args, [page_id](const ProcessMessage& message) { SendToView(page_id, message); });
    return result ? TextToScriptString(context, *result) : JSValueMakeUndefined(context);
  } catch (...) {
    // The page gets undefined, never an exception.
    return JSValueMakeUndefined(context);
  }
}

// One entry point per function, each handing its table entry to the one
// handler above: the C API gives a callback no data of its own.
template <std::size_t I>
JSValueRef CallFunction(JSContextRef context, JSObjectRef, JSObjectRef receiver, size_t argc, const JSValueRef argv[],
                        JSValueRef*) {
  return HandleCall(context, kFunctionTable[I], receiver, argc, argv);
}

template <std::size_t... I>
constexpr std::array<JSObjectCallAsFunctionCallback, sizeof...(I)> MakeEntryPoints(std::index_sequence<I...>) {
  return {&CallFunction<I>...};
}
constexpr auto kEntryPoints = MakeEntryPoints(std::make_index_sequence<kFunctionTable.size()>{});

const std::array<JSStringRef, kFunctionTable.size()>& FunctionNames() {
  static const auto names = [] {
    std::array<JSStringRef, kFunctionTable.size()> list{};
    for (std::size_t i = 0; i < list.size(); ++i)
      list[i] = JSStringCreateWithUTF8CString(std::string(kFunctionTable[i].name).c_str());
    return list;
  }();
  return names;
}

// `make`: a new marked, empty operation object for the page in its private data.
JSValueRef MakeOperationObject(JSContextRef context, JSObjectRef make, JSObjectRef, size_t, const JSValueRef[],
                               JSValueRef*) {
  try {
    const auto* ref = static_cast<PageRef*>(JSObjectGetPrivate(make));
    if (!ref) return JSValueMakeUndefined(context);
    return JSObjectMake(context, OperationObjectClass(), new PageRef{ref->page_id});
  } catch (...) {
    return JSValueMakeUndefined(context);
  }
}

// An assignment to KXExt would offer a replacement for the operations; a
// script cannot produce one, so it changes nothing.
JSValueRef IgnoreAssignment(JSContextRef context, JSObjectRef, JSObjectRef, size_t, const JSValueRef[],
                            JSValueRef*) {
  return JSValueMakeUndefined(context);
}

JSClassRef MakerClass() {
  static JSClassRef maker_class = MakeClass(MakeOperationObject);
  return maker_class;
}

// The accessor, run once per document before any of its scripts. Every read
// of KXExt asks `make` for a new marked object and gives it one new function
// per table entry, in table order, as ordinary members. Each function hands
// its receiver and arguments unchanged to its native entry point (made once
// per document); the native side checks both. Building the members in script
// keeps a read cheap: eleven native functions per read would cost several
// microseconds. Reflect.apply is taken now, before a page could replace it.
std::string AccessorSource() {
  std::string natives, members;
  for (std::size_t i = 0; i < kFunctionTable.size(); ++i) {
    const auto& entry = kFunctionTable[i];
    const std::string native = "n" + std::to_string(i);
    natives += " const " + native + " = natives[" + std::to_string(i) + "];";
    members += " o." + std::string(entry.name) + " = function " + std::string(entry.name) + "(" +
               std::string(entry.parameters) + ") { return apply(" + native + ", this, arguments); };";
  }
  return "(function (global, name, make, ignore, natives) { 'use strict';"
         " const apply = Reflect.apply;" +
         natives +
         " Object.defineProperty(global, name, {"
         " get: function () { const o = make();" +
         members +
         " return o; },"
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

  const auto& names = FunctionNames();
  JSValueRef natives[kFunctionTable.size()];
  for (std::size_t i = 0; i < kFunctionTable.size(); ++i)
    natives[i] = JSObjectMakeFunctionWithCallback(context, names[i], kEntryPoints[i]);
  JSStringRef name = JSStringCreateWithUTF8CString(std::string(kObjectName).c_str());
  const JSValueRef args[] = {
      JSContextGetGlobalObject(context),
      JSValueMakeString(context, name),
      JSObjectMake(context, MakerClass(), new PageRef{page_id}),
      JSObjectMakeFunctionWithCallback(context, name, IgnoreAssignment),
      JSObjectMakeArray(context, kFunctionTable.size(), natives, nullptr),
  };
  JSStringRelease(name);
  JSObjectCallAsFunction(context, define, nullptr, 5, args, nullptr);
}

}  // namespace kx
