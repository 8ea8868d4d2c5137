/*
 * Resolves the home page address, builds the crash page, and counts page-process deaths in a deque
 * of times that is trimmed to the last minute on each record.
 */
#include "home_page.h"

#include <glib.h>

#include "shell/settings/shell_settings.h"

namespace kx {
namespace {
std::string EscapeHtml(const std::string& text) {
  gchar* escaped = g_markup_escape_text(text.c_str(), -1);
  std::string out = escaped;
  g_free(escaped);
  return out;
}

// The address as a script string literal inside an HTML attribute.
std::string ScriptLiteral(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    // Backslashes and quotes get a backslash. Characters that could end the attribute or script,
    // and control characters, become \xNN escapes; for example, '<' becomes \x3c.
    if (c == '\\' || c == '\'') out += '\\';
    if (c == '<' || c == '>' || c == '"' || c == '&' || static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      g_snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(c));
      out += code;
      continue;
    }
    out += c;
  }
  return out + "'";
}
}  // namespace

std::string ResolveHomePage(const std::string& page_index, const std::string& app_dir) {
  if (page_index != kDefaultPageIndex) return page_index;
  // The default is kept only if it names an existing regular file. Otherwise the bundled page in
  // app_dir is used, or the default itself when no URI can be built.
  gchar* named = g_filename_from_uri(page_index.c_str(), nullptr, nullptr);
  const bool present = named && g_file_test(named, G_FILE_TEST_IS_REGULAR);
  g_free(named);
  if (present) return page_index;
  const std::string bundled = app_dir + "KXExtension.html";
  gchar* uri = g_filename_to_uri(bundled.c_str(), nullptr, nullptr);
  std::string out = uri ? uri : page_index;
  g_free(uri);
  return out;
}

std::string CrashPageHtml(const std::string& home_url) {
  return "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>页面已停止</title>"
         "<style>body{font-family:sans-serif;background:#fff;color:#222;margin:15% auto;max-width:36em;"
         "text-align:center}button{font-size:1.2em;padding:.5em 2em}</style></head><body>"
         "<h1>页面已停止运行</h1><p>页面多次意外停止。请检查网络后重试。</p>"
         "<p><small>" + EscapeHtml(home_url) + "</small></p>"
         "<button id=\"retry\" autofocus onclick=\"location.replace(" + EscapeHtml(ScriptLiteral(home_url)) +
         ")\">重试</button></body></html>";
}

bool CrashCounter::RecordAndCheckLimit(Clock::time_point now) {
  while (!deaths_.empty() && now - deaths_.front() > kWindow) deaths_.pop_front();
  deaths_.push_back(now);
  if (static_cast<int>(deaths_.size()) < kLimit) return false;
  deaths_.clear();
  return true;
}

}  // namespace kx
