#pragma once
// The one place where script values and texts meet: script strings become
// UTF-8 texts and texts become script strings. Nothing else is converted;
// there is no coercion of other values to text.
#include <JavaScriptCore/JavaScript.h>

#include <optional>
#include <string>

namespace kx {

// The text of a script string; nothing for any other value.
std::optional<std::string> ScriptStringToText(JSContextRef context, JSValueRef value);
JSValueRef TextToScriptString(JSContextRef context, const std::string& text);

}  // namespace kx
