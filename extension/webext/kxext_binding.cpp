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

// Private data of the getter and of every operation object: the page whose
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
// the getter creates such objects, and no script can give the class to an
// object of its own.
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

JSObjectRef BuildOperationObject(JSContextRef context, guint64 page_id) {
  JSObjectRef object = JSObjectMake(context, OperationObjectClass(), new PageRef{page_id});
  const auto& names = FunctionNames();
  for (std::size_t i = 0; i < kFunctionTable.size(); ++i) {
    JSObjectRef function = JSObjectMakeFunctionWithCallback(context, names[i], kEntryPoints[i]);
    JSObjectSetProperty(context, object, names[i], function, kJSPropertyAttributeNone, nullptr);
  }
  return object;
}

JSValueRef ReadKXExt(JSContextRef context, JSObjectRef getter, JSObjectRef, size_t, const JSValueRef[], JSValueRef*) {
  try {
    const auto* ref = static_cast<PageRef*>(JSObjectGetPrivate(getter));
    if (!ref) return JSValueMakeUndefined(context);
    return BuildOperationObject(context, ref->page_id);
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

JSClassRef GetterClass() {
  static JSClassRef getter_class = MakeClass(ReadKXExt);
  return getter_class;
}

// Runs in a document whose scripts have not started yet; enumerable and
// configurable like an accessor defined by __defineGetter__.
constexpr const char kDefineAccessor[] =
    "(function (global, name, get, set) {"
    " Object.defineProperty(global, name, {get: get, set: set, enumerable: true, configurable: true}); })";

}  // namespace

void InstallKXExt(WebKitFrame* frame, WebKitScriptWorld* world, guint64 page_id) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSGlobalContextRef context = webkit_frame_get_javascript_context_for_script_world(frame, world);
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!context) return;
  JSStringRef source = JSStringCreateWithUTF8CString(kDefineAccessor);
  JSValueRef exception = nullptr;
  JSValueRef define = JSEvaluateScript(context, source, nullptr, nullptr, 1, &exception);
  JSStringRelease(source);
  if (exception || !define || !JSValueIsObject(context, define)) return;

  JSStringRef name = JSStringCreateWithUTF8CString(std::string(kObjectName).c_str());
  const JSValueRef args[] = {
      JSContextGetGlobalObject(context),
      JSValueMakeString(context, name),
      JSObjectMake(context, GetterClass(), new PageRef{page_id}),
      JSObjectMakeFunctionWithCallback(context, name, IgnoreAssignment),
  };
  JSStringRelease(name);
  JSObjectCallAsFunction(context, JSValueToObject(context, define, nullptr), nullptr, 4, args, &exception);
}

}  // namespace kx
