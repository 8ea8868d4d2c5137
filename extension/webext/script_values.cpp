#include "script_values.h"

#include <cstring>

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
  // Texts without NUL go straight from UTF-8; the engine answers an empty
  // string for what it cannot read, and those take the UTF-16 path.
  JSStringRef string = nullptr;
  if (std::memchr(text.data(), '\0', text.size()) == nullptr) {
    string = JSStringCreateWithUTF8CString(text.c_str());
    if (JSStringGetLength(string) == 0 && !text.empty()) {
      JSStringRelease(string);
      string = nullptr;
    }
  }
  if (!string) {
    const std::u16string utf16 = Utf8ToUtf16(text);
    string = JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(utf16.data()), utf16.size());
  }
  JSValueRef value = JSValueMakeString(context, string);
  JSStringRelease(string);
  return value;
}

}  // namespace kx
