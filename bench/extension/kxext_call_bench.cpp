// Cost of one KXExt.Test("x") call from page script in the real engine,
// measured beside an asynchronous page-to-browser message round trip (a
// script message handler that replies) in the same run.
//
//   kxext_call_bench [calls] [round trips]     (defaults 100000 and 2000)
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "extension/init_data.h"
#include "shell/settings/shell_settings.h"

namespace {

// Iterations of each timed synchronous loop in the page script; main overwrites it with
// atoi(argv[1]), which turns a non-numeric argument into 0.
int g_calls = 100000;
int g_round_trips = 2000;
// The one view the benchmark runs in; main creates it before the run loop starts.
WebKitWebView* g_view = nullptr;
// Exit status of the process; it stays 1 unless OnDone receives a result text that does not
// contain "missing".
int g_status = 1;

// Answers each "roundtrip" message with the posted value itself, so every await postMessage in the
// page resolves after one page-to-browser-to-page trip; returning TRUE tells WebKit the reply is
// handled here.
gboolean OnRoundTrip(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

// Page script: each figure is the mean over its loop, in microseconds.
std::string BenchScript() {
  // Prepends the two counts as constants to a script that runs as the body of an async function,
  // which is why it may use top-level return and await. Each timed group follows a warm-up (1000
  // calls or 50 trips). micro turns a span into microseconds per iteration: 250 ms over 100000
  // calls gives 250 * 1000 / 100000 = 2.5 us.
  return "const calls = " + std::to_string(g_calls) + ", trips = " + std::to_string(g_round_trips) + ";\n" + R"(
    if (typeof KXExt !== 'object') return 'KXExt missing';
    const micro = (t0, n) => (performance.now() - t0) * 1000 / n;
    for (let i = 0; i < 1000; i++) KXExt.Test('x');
    let t0 = performance.now();
    for (let i = 0; i < calls; i++) KXExt.Test('x');
    const perReadAndCall = micro(t0, calls);
    const held = KXExt;
    t0 = performance.now();
    for (let i = 0; i < calls; i++) held.Test('x');
    const perCall = micro(t0, calls);
    const plain = (s) => 'Hello:' + s;
    t0 = performance.now();
    for (let i = 0; i < calls; i++) plain('x');
    const perScriptCall = micro(t0, calls);
    const build = () => { const o = {}; o.Test = function Test(s) { return plain(s); };
      o.A = function A() {}; o.B = function B() {}; o.C = function C() {}; o.D = function D() {};
      o.E = function E() {}; o.F = function F() {}; o.G = function G() {}; o.H = function H() {};
      o.I = function I() {}; o.J = function J() {}; return o; };
    t0 = performance.now();
    for (let i = 0; i < calls; i++) build().Test('x');
    const perScriptBuild = micro(t0, calls);
    Object.defineProperty(window, 'PageExt', {get: build, enumerable: true, configurable: true});
    t0 = performance.now();
    for (let i = 0; i < calls; i++) PageExt.Test('x');
    const perScriptAccessor = micro(t0, calls);
    const handler = window.webkit.messageHandlers.roundtrip;
    for (let i = 0; i < 50; i++) await handler.postMessage('x');
    t0 = performance.now();
    for (let i = 0; i < trips; i++) await handler.postMessage('x');
    const perTrip = micro(t0, trips);
    const f = (v) => v.toFixed(3).padStart(10);
    return [
      `KXExt.Test("x"), reading KXExt each call  ${f(perReadAndCall)} us/call  (${calls} calls)`,
      `KXExt.Test("x") on one operation object  ${f(perCall)} us/call  (${calls} calls)`,
      `plain script function, for scale           ${f(perScriptCall)} us/call  (${calls} calls)`,
      `script object of 11 functions + call, ditto ${f(perScriptBuild)} us/call  (${calls} calls)`,
      `the same through a window accessor, ditto  ${f(perScriptAccessor)} us/call  (${calls} calls)`,
      `async page-to-browser round trip           ${f(perTrip)} us/trip  (${trips} trips)`,
    ].join('\n');)";
}

// Completion of the page script. It prints the joined report or the error text and sets g_status.
// It then quits gtk_main so that main can go on to its clean-up.
void OnDone(GObject* source, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!value) {
    std::fprintf(stderr, "bench failed: %s\n", error ? error->message : "?");
  } else {
    gchar* text = jsc_value_to_string(value);
    std::printf("%s\n", text);
    // When KXExt was not injected, the script returns 'KXExt missing'; that text is still printed,
    // but the exit status becomes 1.
    g_status = std::string(text).find("missing") == std::string::npos ? 0 : 1;
    g_free(text);
    g_object_unref(value);
  }
  gtk_main_quit();
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  // load-changed fires for several stages of one load, and only the finished stage starts the
  // script.
  if (event != WEBKIT_LOAD_FINISHED) return;
  const std::string body = BenchScript();
  // A length of -1 means the body is NUL-terminated; no arguments, script world or source URI are
  // passed.
  webkit_web_view_call_async_javascript_function(view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr, OnDone,
                                                 nullptr);
}

// Runs before the web process loads its extensions: it points WebKit at the extension folder and
// hands over the serialized init data as a string GVariant. data is main's init string, which
// lives until main returns.
void OnInitializeWebExtensions(WebKitWebContext* context, gpointer data) {
  webkit_web_context_set_web_extensions_directory(context, KX_WEBEXT_DIR);
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new_string(static_cast<std::string*>(data)->c_str()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_calls = std::atoi(argv[1]);
  if (argc > 2) g_round_trips = std::atoi(argv[2]);
  gtk_init(&argc, &argv);

  // A file: home page; the page itself is a scratch file.
  char dir_template[] = "/tmp/kxext-bench-XXXXXX";
  // mkdtemp fills in the X's of dir_template and creates the folder; dir keeps the resulting path.
  const std::string dir = mkdtemp(dir_template);
  const std::string page = dir + "/bench.html";
  g_file_set_contents(page.c_str(), "<!DOCTYPE html><title>bench</title><p>bench</p>", -1, nullptr);
  // The name carries the pid, so two runs at once use different shared blocks; the block is
  // created, filled by PublishSettings and closed after the run loop.
  kx::UseSharedBlockName("/kxext-bench." + std::to_string(getpid()));
  kx::CreateSharedBlock();
  kx::TShellSettings settings;
  settings.AppPath.Assign(dir + "/");
  settings.PageIndex.Assign("file://" + page);
  kx::PublishSettings(settings);
  kx::SetAppDir(dir + "/");
  // init must outlive gtk_main, because its address is the user data of the
  // initialize-web-extensions handler.
  std::string init = kx::SerializeInitData(kx::MakeExtensionInitData(settings));

  // An ephemeral context keeps no website data on disk between runs.
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(OnInitializeWebExtensions), &init);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Registers "roundtrip" in the default script world (nullptr), which gives the page
  // window.webkit.messageHandlers.roundtrip; the detailed signal below answers it.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "roundtrip", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::roundtrip", G_CALLBACK(OnRoundTrip), nullptr);
  g_view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  g_signal_connect(g_view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(g_view));
  gtk_widget_show_all(window);
  // OnLoadChanged and then OnDone run inside gtk_main, which returns once OnDone quits it.
  webkit_web_view_load_uri(g_view, ("file://" + page).c_str());
  gtk_main();

  kx::CloseSharedBlock();
  unlink(page.c_str());
  rmdir(dir.c_str());
  return g_status;
}
