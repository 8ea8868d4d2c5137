// A small browser for the engine tests of KXExt: one web view that loads the
// web process module with the start-up data the browser process would give
// it, a page server on 127.0.0.1 that also acts as the view's proxy (so
// that any host name reaches it), and the forwarded request receiver fed
// from the view's user messages.
//
//   webext_harness --program-dir DIR --webext-dir DIR --pages DIR --block NAME
//
// Program folder DIR holds Config.ini (SysSet/PageIndex, SysSet/AllowedOrigins,
// PrintSet/PrtName, PrtTypeName, PrtPager), published in the shared block NAME
// with DIR as the program folder (where the module looks for kxnotice).
// Prints "ready <port>", then answers one command a line on standard input:
//   load URL          -> "loaded" | "failed <reason>"
//   eval JS           -> "json <value>" | "undefined" | "error <message>"
//   waitfor JS        -> like eval, repeated until the value is truthy (5 s)
//   messages N        -> waits (5 s) for N unread messages, then prints each
//                        as "message <name> <entries as JSON|none> handled|ignored"
//                        followed by the posts it caused, then "end"
//   state             -> "state <CallBackFunName> <Fpver> <capture result>" (JSON texts)
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <string>
#include <vector>

#include "extension/forwarded_requests.h"
#include "extension/init_data.h"
#include "shell/settings/shell_settings.h"

namespace {

struct Options {
  std::string program_dir, webext_dir, pages_dir, block;
};

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
    else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out + "\"";
}

void Say(const std::string& line) {
  std::cout << line << std::endl;
}

struct Harness {
  Options options;
  WebKitWebView* view = nullptr;
  SoupServer* server = nullptr;
  guint port = 0;
  kx::ForwardedRequests receiver{[this](int code, long lparam) {
    events.push_back("post " + std::to_string(code) + " " + std::to_string(lparam));
  }};
  std::vector<std::string> events;       // lines of the message being received
  std::deque<std::string> unread;        // finished message reports
  bool waiting_load = false;
  // The pending wait of "messages N" or "waitfor".
  int wanted_messages = -1;
  guint timeout_id = 0;
  std::string waitfor_script;
  gint64 waitfor_deadline = 0;
};

Harness* g = nullptr;

// --- Page server and proxy ---------------------------------------------------

void ServePage(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer) {
  std::string name = path ? path : "/";
  if (name == "/") name = "/probe.html";
  gchar* contents = nullptr;
  gsize length = 0;
  const bool safe = name.find("..") == std::string::npos;
  // The diagnostic page the program ships, served at any allowed origin.
  const std::string file = name == "/KXExtension.html" ? std::string(KX_BUNDLED_PAGE) : g->options.pages_dir + name;
  if (!safe || !g_file_get_contents(file.c_str(), &contents, &length, nullptr)) {
    soup_server_message_set_status(msg, 404, nullptr);
    return;
  }
  soup_server_message_set_status(msg, 200, nullptr);
  // Pages named *_csp.html come with a strict content security policy.
  if (name.size() > 9 && name.compare(name.size() - 9, 9, "_csp.html") == 0)
    soup_message_headers_append(soup_server_message_get_response_headers(msg), "Content-Security-Policy",
                                "default-src 'none'; script-src 'self'");
  soup_server_message_set_response(msg, "text/html; charset=utf-8", SOUP_MEMORY_TAKE, contents, length);
}

// --- Forwarded requests --------------------------------------------------------

// Parameters "as" carry the entries; no parameters is an empty list;
// anything else has no argument list.
kx::ProcessMessage ToProcessMessage(WebKitUserMessage* message) {
  kx::ProcessMessage out;
  out.name = webkit_user_message_get_name(message);
  GVariant* params = webkit_user_message_get_parameters(message);
  if (params && g_variant_is_of_type(params, G_VARIANT_TYPE_STRING_ARRAY)) {
    gsize n = 0;
    const gchar** entries = g_variant_get_strv(params, &n);
    for (gsize i = 0; i < n; ++i) out.args.emplace_back(entries[i]);
    g_free(entries);
  } else if (params) {
    out.has_args = false;
  }
  const gchar* uri = webkit_web_view_get_uri(g->view);
  out.sender_uri = uri ? uri : "";
  return out;
}

void FinishMessagesWait();

gboolean OnUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer) {
  const kx::ProcessMessage m = ToProcessMessage(message);
  g->events.clear();
  const bool handled = g->receiver.Receive(m);
  std::string entries = "none";
  if (!m.args.empty()) {
    entries = "[";
    for (std::size_t i = 0; i < m.args.size(); ++i) entries += (i ? "," : "") + JsonString(m.args[i]);
    entries += "]";
  }
  std::string report = "message " + m.name + " " + entries + (handled ? " handled" : " ignored");
  for (const auto& e : g->events) report += "\n" + e;
  g->unread.push_back(report);
  if (g->wanted_messages >= 0 && static_cast<int>(g->unread.size()) >= g->wanted_messages) FinishMessagesWait();
  return handled;
}

void FinishMessagesWait() {
  if (g->timeout_id) g_source_remove(g->timeout_id);
  g->timeout_id = 0;
  g->wanted_messages = -1;
  while (!g->unread.empty()) {
    Say(g->unread.front());
    g->unread.pop_front();
  }
  Say("end");
}

// --- Script evaluation ---------------------------------------------------------

void Evaluate(const std::string& script, GAsyncReadyCallback done);

std::string Describe(GObject* source, GAsyncResult* result, bool* truthy) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  *truthy = false;
  if (!value) {
    std::string line = std::string("error ") + (error ? error->message : "?");
    if (error) g_error_free(error);
    return line;
  }
  std::string line = "undefined";
  if (!jsc_value_is_undefined(value)) {
    gchar* json = jsc_value_to_json(value, 0);
    line = std::string("json ") + (json ? json : "null");
    g_free(json);
    *truthy = jsc_value_to_boolean(value);
  }
  g_object_unref(value);
  return line;
}

void OnEvaluated(GObject* source, GAsyncResult* result, gpointer) {
  bool truthy;
  Say(Describe(source, result, &truthy));
}

gboolean RetryWaitfor(gpointer) {
  Evaluate(g->waitfor_script, [](GObject* source, GAsyncResult* result, gpointer) {
    bool truthy;
    const std::string line = Describe(source, result, &truthy);
    if (truthy) Say(line);
    else if (g_get_monotonic_time() > g->waitfor_deadline) Say("timeout " + line);
    else g_timeout_add(50, RetryWaitfor, nullptr);
  });
  return G_SOURCE_REMOVE;
}

void Evaluate(const std::string& script, GAsyncReadyCallback done) {
  webkit_web_view_evaluate_javascript(g->view, script.c_str(), -1, nullptr, nullptr, nullptr, done, nullptr);
}

// --- Loading -------------------------------------------------------------------

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED && g->waiting_load) {
    g->waiting_load = false;
    Say("loaded");
  }
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer) {
  if (g->waiting_load) {
    g->waiting_load = false;
    Say(std::string("failed ") + error->message);
  }
  return TRUE;
}

// --- Commands ------------------------------------------------------------------

void Run(const std::string& line) {
  const auto space = line.find(' ');
  const std::string command = line.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  if (command == "load") {
    g->waiting_load = true;
    webkit_web_view_load_uri(g->view, rest.c_str());
  } else if (command == "eval") {
    Evaluate(rest, OnEvaluated);
  } else if (command == "waitfor") {
    g->waitfor_script = rest;
    g->waitfor_deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    RetryWaitfor(nullptr);
  } else if (command == "messages") {
    g->wanted_messages = std::atoi(rest.c_str());
    if (static_cast<int>(g->unread.size()) >= g->wanted_messages) return FinishMessagesWait();
    g->timeout_id = g_timeout_add(5000, [](gpointer) {
      g->timeout_id = 0;
      FinishMessagesWait();
      return G_SOURCE_REMOVE;
    }, nullptr);
  } else if (command == "state") {
    Say("state " + JsonString(g->receiver.CallBackFunName()) + " " + JsonString(g->receiver.Fpver()) + " " +
        g->receiver.HandleCaptureRequest());
  } else {
    Say("unknown " + command);
  }
}

gboolean OnInput(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* text = nullptr;
  gsize length = 0;
  if (g_io_channel_read_line(channel, &text, &length, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  std::string line(text, length);
  g_free(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  Run(line);
  return G_SOURCE_CONTINUE;
}

// --- Start-up --------------------------------------------------------------------

void OnInitializeWebExtensions(WebKitWebContext* context, gpointer data) {
  webkit_web_context_set_web_extensions_directory(context, g->options.webext_dir.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new_string(static_cast<std::string*>(data)->c_str()));
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--program-dir") o.program_dir = argv[i + 1];
    else if (key == "--webext-dir") o.webext_dir = argv[i + 1];
    else if (key == "--pages") o.pages_dir = argv[i + 1];
    else if (key == "--block") o.block = argv[i + 1];
    else return false;
  }
  return !o.program_dir.empty() && !o.webext_dir.empty() && !o.pages_dir.empty() && !o.block.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Harness harness;
  g = &harness;
  if (!ParseOptions(argc, argv, harness.options)) {
    std::cerr << "usage: webext_harness --program-dir DIR --webext-dir DIR --pages DIR --block NAME\n";
    return 2;
  }
  gtk_init(&argc, &argv);

  // What the browser process does at start-up: the shared block with the
  // program folder, and the start-up data of the render processes.
  std::string dir = harness.options.program_dir;
  if (dir.back() != '/') dir += '/';
  kx::SetAppDir(dir);
  kx::UseSharedBlockName(harness.options.block);
  if (!kx::CreateSharedBlock()) {
    std::cerr << "shared block taken\n";
    return 1;
  }
  kx::TShellSettings settings;
  const std::string ini = kx::ConfigPath();
  settings.AppPath.Assign(dir);
  settings.PrtName.Assign(kx::ReadIniString(ini, "PrintSet", "PrtName", ""));
  settings.PrtTypeName.Assign(kx::ReadIniString(ini, "PrintSet", "PrtTypeName", ""));
  settings.PrtPager.Assign(kx::ReadIniString(ini, "PrintSet", "PrtPager", ""));
  settings.PageIndex.Assign(kx::ReadIniString(ini, "SysSet", "PageIndex", kx::kDefaultPageIndex));
  kx::PublishSettings(settings);
  const kx::ExtensionInitData init = kx::MakeExtensionInitData(settings);
  harness.receiver.SetAllowedOrigins(init.allowed_origins);
  std::string init_text = kx::SerializeInitData(init);

  harness.server = soup_server_new(nullptr, nullptr);
  soup_server_add_handler(harness.server, nullptr, ServePage, nullptr, nullptr);
  GError* error = nullptr;
  if (!soup_server_listen_local(harness.server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    std::cerr << "listen: " << error->message << "\n";
    return 1;
  }
  GSList* uris = soup_server_get_uris(harness.server);
  harness.port = static_cast<guint>(g_uri_get_port(static_cast<GUri*>(uris->data)));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));

  WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
  const std::string proxy = "http://127.0.0.1:" + std::to_string(harness.port);
  WebKitNetworkProxySettings* proxy_settings = webkit_network_proxy_settings_new(proxy.c_str(), nullptr);
  webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy_settings);
  webkit_network_proxy_settings_free(proxy_settings);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(OnInitializeWebExtensions), &init_text);

  harness.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  g_signal_connect(harness.view, "user-message-received", G_CALLBACK(OnUserMessage), nullptr);
  g_signal_connect(harness.view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
  g_signal_connect(harness.view, "load-failed", G_CALLBACK(OnLoadFailed), nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(harness.view));
  gtk_widget_show_all(window);

  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), OnInput, nullptr);
  Say("ready " + std::to_string(harness.port));
  gtk_main();
  kx::CloseSharedBlock();
  return 0;
}
