#include "script_values.h"

#include "extension/operations/utf16_text.h"

namespace kx {

std::optional<std::string> ScriptStringToText(JSContextRef context, JSValueRef value) {
  if (!JSValueIsString(context, value)) return std::nullopt;
  JSStringRef string = JSValueToStringCopy(context, value, nullptr);
  if (!string) return std::nullopt;
  // JSChar is UTF-16; read it as such so that lone surrogates and NULs are
  // carried over instead of ending the text.
  const auto* chars = reinterpret_cast<const char16_t*>(JSStringGetCharactersPtr(string));
  std::string text = Utf16ToUtf8(std::u16string_view(chars, JSStringGetLength(string)));
  JSStringRelease(string);
  return text;
}

JSValueRef TextToScriptString(JSContextRef context, const std::string& text) {
  const std::u16string utf16 = Utf8ToUtf16(text);
  JSStringRef string = JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(utf16.data()), utf16.size());
  JSValueRef value = JSValueMakeString(context, string);
  JSStringRelease(string);
  return value;
}

}  // namespace kx
