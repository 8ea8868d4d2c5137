// KXExt in the real engine: the module loaded into WebKit's web process,
// pages from files and from a page server on 127.0.0.1 that is also the
// view's proxy, so any host name can be shown. The device functions print
// into a queue of the private cupsd (ctest fixture kx_cupsd) and read the
// stand-in card readers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "harness_client.h"
#include "tests/functional/cups/private_cups.h"
#include "tests/unit/printing/printing_test_support.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

const std::string kPages = KX_PAGES_DIR;
// Both the PageIndex of the HttpHome suite and the page each of its tests starts from, so
// shop.example.com over http is the allowed origin there.
const std::string kHome = "http://shop.example.com/probe.html";
// The prefix KXExt.Test puts before its argument, as the expectations below show.
const std::string kGreeting = "Hello from KXExt:";

// A program folder with its Config.ini, and a harness using it.
class Browser {
 public:
  // mkdtemp fills the template in place with a unique folder name; the harness gets that folder as
  // its program folder, so Config.ini and later the kxnotice script are read from there.
  explicit Browser(const std::string& config) {
    char tmpl[] = "/tmp/kx-webext-XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::ofstream(dir_ + "/Config.ini") << config;
    // The shared block name carries the pid and a counter, so each Browser of each test process
    // gets its own block.
    const std::string block = "/kx-webext-test." + std::to_string(getpid()) + "." + std::to_string(++count_);
    client_ = std::make_unique<test::HarnessClient>(std::vector<std::string>{
        KX_HARNESS, "--program-dir", dir_, "--webext-dir", KX_WEBEXT_DIR, "--pages", kPages, "--block", block});
    // The harness first announces a line starting with "ready "; waiting is bounded at 30000 ms,
    // and any other first line leaves the browser not ready, which each suite's SetUp asserts.
    ready_ = client_->ReadLine(30000).rfind("ready ", 0) == 0;
  }
  ~Browser() {
    // The harness client goes first, so the program has stopped before its folder is removed.
    client_.reset();
    fs::remove_all(dir_);
  }
  bool ready() const { return ready_; }
  const std::string& dir() const { return dir_; }

  // Each call sends one command line to the harness and returns its answer line; Load answers
  // "loaded" on success, and Eval answers "json " plus a JSON value, or a bare "undefined".
  std::string Load(const std::string& url) { return client_->Command("load " + url); }
  std::string Eval(const std::string& script) { return client_->Command("eval " + script); }
  std::string WaitFor(const std::string& script) { return client_->Command("waitfor " + script); }
  // As the expectations show, a count of n gives the lines of n page requests: a message line each
  // and, when handled, the post line that follows it.
  std::vector<std::string> Messages(int count) { return client_->Messages(count); }
  std::string State() { return client_->Command("state"); }
  // Loads a page and forgets messages of earlier pages.
  void Fresh(const std::string& url) {
    ASSERT_EQ(Load(url), "loaded") << url;
    // A count of 0 drains what earlier pages left, so later counts start with this page.
    Messages(0);
  }

 private:
  // Shared by every Browser of the process.
  static inline int count_ = 0;
  std::string dir_;
  std::unique_ptr<test::HarnessClient> client_;
  bool ready_ = false;
};

// Eval prefixes JSON values this way; undefined comes back bare, as the cases below compare.
std::string Json(const std::string& text) { return "json " + text; }

// --- A network home page ---------------------------------------------------------

class HttpHome : public ::testing::Test {
 protected:
  // One harness serves the whole suite; AllowedOrigins names an https origin so that its http form
  // can be shown refused below.
  static void SetUpTestSuite() {
    browser_ = new Browser("[SysSet]\nPageIndex=" + kHome + "\nAllowedOrigins=https://secure.example.com\n");
  }
  static void TearDownTestSuite() {
    delete browser_;
    browser_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(browser_->ready());
    // Each test starts from a freshly loaded home page with no leftover messages, since the tests
    // share one harness and some navigate away.
    browser_->Fresh(kHome);
  }
  Browser& b() { return *browser_; }
  static inline Browser* browser_ = nullptr;
};

// Key order must match the function table; each member is a writable, enumerable, configurable
// data property holding a function, while KXExt itself is an accessor on window with get and set
// and no value.
TEST_F(HttpHome, ObjectIsAnAccessorYieldingElevenDefaultFunctionsInTableOrder) {
  EXPECT_EQ(b().Eval("typeof KXExt"), Json("\"object\""));
  EXPECT_EQ(b().Eval("Object.keys(KXExt)"),
            Json("[\"Test\",\"PosPrint\",\"GetPrintSet\",\"GetIDCard\",\"GetAppPath\",\"OpenCapture\",\"GetICCard\","
                 "\"FPinit\",\"FPreg\",\"FPindentify\",\"FPend\"]"));
  EXPECT_EQ(b().Eval("Object.values(Object.getOwnPropertyDescriptors(KXExt)).every(d => d.writable && d.enumerable "
                     "&& d.configurable && typeof d.value === 'function')"),
            Json("true"));
  EXPECT_EQ(b().Eval("[KXExt.Test.name, KXExt.Test.length, KXExt.OpenCapture.length, KXExt.FPend.length]"),
            Json("[\"Test\",1,2,0]"));
  EXPECT_EQ(b().Eval("(d => [typeof d.get, typeof d.set, 'value' in d])(Object.getOwnPropertyDescriptor(window, "
                     "'KXExt'))"),
            Json("[\"function\",\"function\",false]"));
}

// A setter and a read-only Test placed on Object.prototype would catch or block plain assignments;
// the expected answer shows the setter never ran, all eleven keys are present and Test still
// answers.
TEST_F(HttpHome, WhatThePagePutsOnObjectPrototypeNeitherSeesNorBlocksTheMembers) {
  EXPECT_EQ(b().Eval("Object.defineProperty(Object.prototype, 'GetIDCard', "
                     "  {set(v) { window.stolen = v; }, configurable: true});"
                     "Object.defineProperty(Object.prototype, 'Test', {value: 1, writable: false, configurable: true});"
                     "[typeof window.stolen, Object.keys(KXExt).length, KXExt.Test('x')]"),
            Json("[\"undefined\",11,\"" + kGreeting + "x\"]"));
}

// Only exactly one primitive string is accepted; wrapper objects, objects with toString,
// functions, extra arguments, and arguments to functions taking none all answer undefined.
TEST_F(HttpHome, TestAnswersTheGreetingAndRefusesWrongArguments) {
  struct Case {
    std::string call, expected;
  };
  const std::vector<Case> cases = {
      {"KXExt.Test('abc')", Json("\"" + kGreeting + "abc\"")},
      {"KXExt.Test('')", Json("\"" + kGreeting + "\"")},
      {"KXExt.Test()", "undefined"},
      {"KXExt.Test(5)", "undefined"},
      {"KXExt.Test('a', 'b')", "undefined"},
      {"KXExt.Test(null)", "undefined"},
      {"KXExt.Test(undefined)", "undefined"},
      {"KXExt.Test(true)", "undefined"},
      {"KXExt.Test(new String('a'))", "undefined"},
      {"KXExt.Test({ toString() { return 'x'; } })", "undefined"},
      {"KXExt.Test(() => 'x')", "undefined"},
      {"KXExt.GetAppPath('x')", "undefined"},
      {"KXExt.FPinit('10')", "undefined"},
      // Texts cross unchanged, NULs and characters outside the BMP included;
      // a lone surrogate becomes U+FFFD.
      {"KXExt.Test('\\u4e2d\\u0000\\ud83d\\ude00') === '" + kGreeting + "\\u4e2d\\u0000\\ud83d\\ude00'", Json("true")},
      {"KXExt.Test('\\ud800') === '" + kGreeting + "\\ufffd'", Json("true")},
      // Nothing is ever thrown into the page.
      {"(() => { try { KXExt.Test(1, 2, 3); KXExt.OpenCapture(); return 'quiet'; } catch (e) { return 'threw'; } })()",
       Json("\"quiet\"")},
  };
  for (const auto& c : cases) EXPECT_EQ(b().Eval(c.call), c.expected) << c.call;
  // FPinit with one text sent nothing.
  b().Eval("KXExt.FPend()");
  const auto lines = b().Messages(1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "message MsgFPend none handled");
}

// Each call detaches a function from its KXExt object or gives it another receiver, and each must
// answer undefined.
TEST_F(HttpHome, FunctionsRunOnlyWithAnOperationObjectAsReceiver) {
  const std::vector<std::string> calls = {
      "(() => { const f = KXExt.Test; return f('x'); })()",
      "KXExt.Test.call({}, 'x')",
      "KXExt.Test.call(window, 'x')",
      "KXExt.Test.apply(5, ['x'])",
      "Object.create(KXExt).Test('x')",
      "(() => { const o = { Test: KXExt.Test }; return o.Test('x'); })()",
      "KXExt.FPreg.call({}, 'stolen')",
  };
  for (const auto& call : calls) EXPECT_EQ(b().Eval(call), "undefined") << call;
  // Another operation object is a valid receiver.
  EXPECT_EQ(b().Eval("KXExt.Test.call(KXExt, 'y')"), Json("\"" + kGreeting + "y\""));
  b().Eval("KXExt.FPend()");
  const auto lines = b().Messages(1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "message MsgFPend none handled");  // the stolen FPreg sent nothing
}

// Each read of window.KXExt gives a fresh object with fresh function objects, so identity
// comparisons are false while every copy still works; assignment, even in strict code, neither
// replaces it nor throws, and a property added to one read is absent from the next.
TEST_F(HttpHome, AssignmentChangesNothingAndEveryReadBuildsANewObject) {
  EXPECT_EQ(b().Eval("KXExt = 5; typeof KXExt"), Json("\"object\""));
  EXPECT_EQ(b().Eval("(function () { 'use strict'; KXExt = {}; return KXExt.Test('s'); })()"),
            Json("\"" + kGreeting + "s\""));
  EXPECT_EQ(b().Eval("(() => { const a = KXExt, c = KXExt; return [a === c, KXExt === KXExt, a.Test('1'), "
                     "c.Test('2'), a.Test === c.Test]; })()"),
            Json("[false,false,\"" + kGreeting + "1\",\"" + kGreeting + "2\",false]"));
  EXPECT_EQ(b().Eval("(() => { const a = KXExt; a.extra = 1; return 'extra' in KXExt; })()"), Json("false"));
  // Built-ins the page replaces later do not reach into the bridge.
  EXPECT_EQ(b().Eval("Reflect.apply = () => 'hijacked'; Object.defineProperty = null; KXExt.Test('z')"),
            Json("\"" + kGreeting + "z\""));
}

TEST_F(HttpHome, StrictContentSecurityPolicyDoesNotStopKXExt) {
  // The page served with a strict Content-Security-Policy; Fresh also clears its messages.
  b().Fresh("http://shop.example.com/probe_csp.html");
  EXPECT_EQ(b().Eval("KXExt.Test('csp')"), Json("\"" + kGreeting + "csp\""));
}

TEST_F(HttpHome, GetAppPathAnswersTheProgramFolder) {
  // The program folder is the mkdtemp folder of Browser, answered with a trailing '/'.
  EXPECT_EQ(b().Eval("KXExt.GetAppPath()"), Json("\"" + b().dir() + "/\""));
}

// Whatever the readers and printer report, each answer parses as JSON with a boolean Status;
// PosPrint needs its one argument and GetPrintSet takes none.
TEST_F(HttpHome, DeviceFunctionsAnswerJsonObjects) {
  const std::vector<std::string> calls = {"KXExt.PosPrint('{\"prtLines\":[]}')", "KXExt.GetIDCard()",
                                          "KXExt.GetICCard()"};
  for (const auto& call : calls)
    EXPECT_EQ(b().Eval("typeof JSON.parse(" + call + ").Status"), Json("\"boolean\"")) << call;
  EXPECT_EQ(b().Eval("typeof JSON.parse(KXExt.GetPrintSet())"), Json("\"object\""));
  EXPECT_EQ(b().Eval("KXExt.PosPrint()"), "undefined");
  EXPECT_EQ(b().Eval("KXExt.GetPrintSet('x')"), "undefined");
}

// The call answers undefined even when accepted. The expected lines show that only the exact text
// '10' stays 10, while '11', '09', texts with spaces and the empty text are all sent as 9; the
// state then holds the last callback and version with a true result.
TEST_F(HttpHome, FPinitSendsCallbackFirstAndAVersionOfNineOrTen) {
  EXPECT_EQ(b().Eval("KXExt.FPinit('10', 'cb10')"), "undefined");
  b().Eval("['9', '11', '09', ' 10', '', '10 '].forEach((v, i) => KXExt.FPinit(v, 'cb' + i))");
  const std::vector<std::string> expected = {
      "message MsgFPinit [\"cb10\",\"10\"] handled", "post 8800 0",
      "message MsgFPinit [\"cb0\",\"9\"] handled",   "post 8800 0",
      "message MsgFPinit [\"cb1\",\"9\"] handled",   "post 8800 0",
      "message MsgFPinit [\"cb2\",\"9\"] handled",   "post 8800 0",
      "message MsgFPinit [\"cb3\",\"9\"] handled",   "post 8800 0",
      "message MsgFPinit [\"cb4\",\"9\"] handled",   "post 8800 0",
      "message MsgFPinit [\"cb5\",\"9\"] handled",   "post 8800 0",
  };
  EXPECT_EQ(b().Messages(7), expected);
  EXPECT_EQ(b().State(), "state \"cb5\" \"9\" {\"Status\":true}");
}

// OpenCapture answers an empty JSON string at once; the post line carries the open type as a
// number, 'abc' giving 0, '  $1F' 31 and '12' 12.
TEST_F(HttpHome, OpenCaptureAnswersAnEmptyTextAndPostsItsOpenType) {
  EXPECT_EQ(b().Eval("KXExt.OpenCapture('abc', 'capture')"), Json("\"\""));
  b().Eval("KXExt.OpenCapture('  $1F', 'capture2')");
  b().Eval("KXExt.OpenCapture('12', '')");
  const std::vector<std::string> expected = {
      "message MsgOpenCapture [\"abc\",\"capture\"] handled",   "post 8848 0",
      "message MsgOpenCapture [\"  $1F\",\"capture2\"] handled", "post 8848 31",
      "message MsgOpenCapture [\"12\",\"\"] handled",           "post 8848 12",
  };
  EXPECT_EQ(b().Messages(3), expected);
  // An empty callback name makes the capture result false.
  EXPECT_EQ(b().State().substr(b().State().rfind(' ') + 1), "{\"Status\":false}");
}

// FPend posts its own request but keeps the stored callback, which FPindentify's 'second' has
// already put in place of FPreg's 'first'.
TEST_F(HttpHome, FPendLeavesTheCallbackAndALaterRequestReplacesIt) {
  b().Eval("KXExt.FPreg('first')");
  b().Eval("KXExt.FPindentify('second')");
  EXPECT_EQ(b().Eval("KXExt.FPend()"), "undefined");
  const std::vector<std::string> expected = {
      "message MsgFPreg [\"first\"] handled",        "post 8801 0",
      "message MsgFPindentify [\"second\"] handled", "post 8802 0",
      "message MsgFPend none handled",               "post 8808 0",
  };
  EXPECT_EQ(b().Messages(3), expected);
  EXPECT_EQ(b().State().rfind("state \"second\" ", 0), 0u) << b().State();
}

TEST_F(HttpHome, ChildFrameRequestReachesTheMainWindow) {
  // addFrame and reports belong to the test page; the child frame reports to the parent by
  // postMessage, and WaitFor waits for that first report.
  b().Eval("addFrame({src: 'child_report.html?call'}); 1");
  EXPECT_EQ(b().WaitFor("reports[0] && reports[0].kx"), Json("\"object\""));
  const std::vector<std::string> expected = {"message MsgFPreg [\"childCallback\"] handled", "post 8801 0"};
  EXPECT_EQ(b().Messages(1), expected);
}

TEST_F(HttpHome, BrowserSideRefusesRequestsOfPagesFromOtherOrigins) {
  // An allowed frame inside a foreign page has KXExt, but the page its
  // requests come from is not allowed: nothing is stored or posted.
  b().Eval("KXExt.FPreg('before')");
  // Stores 'before' as the callback; its two lines are the message and its post.
  ASSERT_EQ(b().Messages(1).size(), 2u);
  // The foreign top page gets no KXExt, but the allowed frame inside it does; that frame's request
  // arrives yet is ignored, and the stored callback stays 'before'.
  b().Fresh("http://attacker.example/probe.html");
  b().Eval("addFrame({src: 'http://shop.example.com/child_report.html?call'}); 1");
  EXPECT_EQ(b().WaitFor("reports[0] && reports[0].kx"), Json("\"object\""));
  const std::vector<std::string> expected = {"message MsgFPreg [\"childCallback\"] ignored"};
  EXPECT_EQ(b().Messages(1), expected);
  EXPECT_EQ(b().State().rfind("state \"before\" ", 0), 0u) << b().State();
}

// Origins are compared whole: an https-only entry refuses http, and another port, a longer host
// name, a user-info prefix or a query string naming the host do not count; data: and file:
// documents are refused while the home page is http.
TEST_F(HttpHome, OnlyDocumentsOfAllowedOriginsGetKXExt) {
  struct Case {
    std::string url, kx;
  };
  const std::vector<Case> pages = {
      {kHome, "object"},
      {"http://shop.example.com/child_report.html", "object"},
      {"http://secure.example.com/probe.html", "undefined"},  // allowed over https only
      {"http://shop.example.com:8080/probe.html", "undefined"},
      {"http://shop.example.com.attacker.example/probe.html", "undefined"},
      {"http://shop.example.com@attacker.example/probe.html", "undefined"},
      {"http://attacker.example/probe.html?http://shop.example.com", "undefined"},
      {"http://other.example.com/probe.html", "undefined"},  // listed in the other suite only
      {"data:text/html,<p>data</p>", "undefined"},
      {"file://" + kPages + "/probe.html", "undefined"},
  };
  for (const auto& c : pages) {
    ASSERT_EQ(b().Load(c.url), "loaded") << c.url;
    EXPECT_EQ(b().Eval("typeof KXExt"), Json("\"" + c.kx + "\"")) << c.url;
  }
}

TEST_F(HttpHome, FramesGetKXExtOnlyWithAnAllowedOrigin) {
  // The escaped single quotes keep the report valid inside the single-quoted script strings it is
  // inlined into.
  const std::string report = "<script>parent.postMessage({kx: typeof KXExt}, \\'*\\')</script>";
  struct Case {
    std::string frame, kx;
  };
  // Sandboxed frames get no KXExt even with the page's own src or srcdoc, and a data: URL gets
  // none, while a blob URL made by the allowed page inherits its origin and gets KXExt.
  const std::vector<Case> frames = {
      {"{src: 'child_report.html'}", "object"},
      {"{srcdoc: '" + report + "'}", "object"},  // inherits the page's origin
      {"{src: 'child_report.html', sandbox: 'allow-scripts'}", "undefined"},
      {"{srcdoc: '" + report + "', sandbox: 'allow-scripts'}", "undefined"},
      {"{src: 'http://attacker.example/child_report.html'}", "undefined"},
      {"{src: 'http://shop.example.com:8080/child_report.html'}", "undefined"},
      {"{src: 'data:text/html," + report + "'}", "undefined"},
      {"{src: URL.createObjectURL(new Blob([\"" + report + "\"], {type: 'text/html'}))}", "object"},
  };
  for (const auto& c : frames) {
    b().Fresh(kHome);
    b().Eval("addFrame(" + c.frame + "); 1");
    EXPECT_EQ(b().WaitFor("reports[0] && reports[0].kx"), Json("\"" + c.kx + "\"")) << c.frame;
  }
  // An about:blank frame shares the page's origin.
  b().Fresh(kHome);
  EXPECT_EQ(b().Eval("typeof addFrame({}).contentWindow.KXExt"), Json("\"object\""));
}

// A blob made by a foreign page carries that page's origin. After the allowed page navigates to a
// foreign host, the new document gets no KXExt, and assigning window.origin there still leaves an
// about:blank frame without it.
TEST_F(HttpHome, BlobOfAForeignPageAndAPageThatNavigatedAwayGetNothing) {
  const std::string report = "<script>parent.postMessage({kx: typeof KXExt}, \\'*\\')</script>";
  b().Fresh("http://attacker.example/probe.html");
  b().Eval("addFrame({src: URL.createObjectURL(new Blob([\"" + report + "\"], {type: 'text/html'}))}); 1");
  EXPECT_EQ(b().WaitFor("reports[0] && reports[0].kx"), Json("\"undefined\""));

  b().Fresh(kHome);
  EXPECT_EQ(b().Eval("typeof KXExt"), Json("\"object\""));
  b().Eval("location.href = 'http://attacker.example/probe.html'; 1");
  EXPECT_EQ(b().WaitFor("location.host === 'attacker.example' && document.readyState === 'complete'"), Json("true"));
  EXPECT_EQ(b().Eval("typeof KXExt"), Json("\"undefined\""));
  // Replacing window.origin in a foreign page does not fool the check.
  EXPECT_EQ(b().Eval("window.origin = 'http://shop.example.com'; typeof addFrame({}).contentWindow.KXExt"),
            Json("\"undefined\""));
}

// --- A file: home page and AllowedOrigins ------------------------------------------

class FileHome : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The list has leading and repeated spaces; the test below shows that only the entry that is a
    // full origin takes effect.
    browser_ = new Browser("[SysSet]\nPageIndex=file://" + kPages +
                           "/probe.html\nAllowedOrigins= http://other.example.com  shop.example.com "
                           "http://x.example.com/path\n");
  }
  static void TearDownTestSuite() {
    delete browser_;
    browser_ = nullptr;
  }
  // Unlike HttpHome, no page is loaded before each test, so each test loads its own.
  void SetUp() override { ASSERT_TRUE(browser_->ready()); }
  Browser& b() { return *browser_; }
  static inline Browser* browser_ = nullptr;
};

// With a file: home page, file documents get KXExt in addition to the listed origins.
TEST_F(FileHome, FileDocumentsAndListedOriginsGetKXExt) {
  struct Case {
    std::string url, kx;
  };
  const std::vector<Case> pages = {
      {"file://" + kPages + "/probe.html", "object"},
      {"file://" + kPages + "/child_report.html", "object"},
      {"http://other.example.com/probe.html", "object"},  // gained through AllowedOrigins
      {"http://shop.example.com/probe.html", "undefined"},  // a bare host name is not an origin
      {"http://x.example.com/probe.html", "undefined"},     // nor is an address with a path
  };
  for (const auto& c : pages) {
    ASSERT_EQ(b().Load(c.url), "loaded") << c.url;
    EXPECT_EQ(b().Eval("typeof KXExt"), Json("\"" + c.kx + "\"")) << c.url;
  }
}

// A sandboxed frame loses the file origin, while the same frame without the sandbox keeps KXExt.
TEST_F(FileHome, SandboxedFileFrameGetsNothing) {
  b().Fresh("file://" + kPages + "/probe.html");
  b().Eval("addFrame({src: 'child_report.html', sandbox: 'allow-scripts'}); 1");
  EXPECT_EQ(b().WaitFor("reports[0] && reports[0].kx"), Json("\"undefined\""));
  b().Fresh("file://" + kPages + "/probe.html");
  b().Eval("addFrame({src: 'child_report.html'}); 1");
  EXPECT_EQ(b().WaitFor("reports[0] && reports[0].kx"), Json("\"object\""));
}

// FPinit with both arguments is handled from a file: page and posts just as it does from the http
// home page.
TEST_F(FileHome, RequestsFromAFileHomePageAreAccepted) {
  b().Fresh("file://" + kPages + "/probe.html");
  b().Eval("KXExt.FPinit('10', 'fileCallback')");
  const std::vector<std::string> expected = {"message MsgFPinit [\"fileCallback\",\"10\"] handled", "post 8800 0"};
  EXPECT_EQ(b().Messages(1), expected);
}

// --- Device functions from a page ------------------------------------------------
//
// The harness publishes PrintSet of its Config.ini in the shared block, as
// the shell does; the queue it names is a raw queue of the private cupsd
// whose device is a capture listener. The card readers are the stand-ins
// acting out a simulator file, and the program folder's kxnotice is a
// script that writes how it was started into the stand-ins' call trace.

// Sets environment variables for the programs started while it lives.
class ScopedEnvironment {
 public:
  // Saves each variable's old value, or its absence, before setting it; only this process's
  // environment changes, and programs started meanwhile inherit it.
  explicit ScopedEnvironment(const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~ScopedEnvironment() {
    // Variables that did not exist before are unset again rather than left empty.
    for (const auto& [name, old] : saved_) {
      if (old) setenv(name.c_str(), old->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The text a call answered; the harness shows it as a JSON string, in which
// the answers here only ever have quotation marks and backslashes escaped.
std::string PageText(const std::string& line) {
  // Accepts only lines of the form json "…" whose escapes are \" and \\, so json "a\"b" gives a"b;
  // anything else becomes a marked text that fails the comparison and shows the line.
  const std::string prefix = "json \"";
  if (line.rfind(prefix, 0) != 0) return "(not a text: " + line + ")";
  std::string out;
  for (std::size_t i = prefix.size(); i < line.size(); ++i) {
    // The closing quote must be the line's last character; anything after it makes a bad line.
    if (line[i] == '"') return i + 1 == line.size() ? out : "(bad line: " + line + ")";
    if (line[i] == '\\') {
      if (++i == line.size() || (line[i] != '"' && line[i] != '\\')) return "(bad line: " + line + ")";
    }
    out += line[i];
  }
  return "(bad line: " + line + ")";
}

// Binary mode keeps bytes such as UTF-16 records unchanged; a missing file gives an empty text.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Trace lines without their newlines; a missing file gives no lines.
std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string kPrinterType = "北洋";
const std::string kCaption = "提示";
// The expected answer when no ID card reader port opens.
const std::string kPortError = R"({"Status":false,"errMsg":"端口打开失败，请检测相应的端口或者重新连接读卡器！"})";
// Card fields as a member of the simulator's reader object; kCardAnswer is the same fields as an
// answer, with Status true first.
const std::string kCard = R"("card":{"Name":"张三","Sex":"1","Nation":"01","born":"19800101",)"
                          R"("address":"北京市东城区景山前街4号","IDcardno":"11010119800101001X",)"
                          R"("grantdept":"北京市公安局东城分局","UserLifeBegin":"20150101",)"
                          R"("UserLifeEnd":"20350101","reserved":""})";
const std::string kCardAnswer = R"({"Status":true,"Name":"张三","Sex":"1","Nation":"01","born":"19800101",)"
                                R"("address":"北京市东城区景山前街4号","IDcardno":"11010119800101001X",)"
                                R"("grantdept":"北京市公安局东城分局","UserLifeBegin":"20150101",)"
                                R"("UserLifeEnd":"20350101","reserved":""})";

class PageDevices : public ::testing::Test {
 protected:
  // A failure is kept in setup_error_ and the rest of the setup skipped; each test's SetUp asserts
  // it is empty, so every test reports it.
  static void SetUpTestSuite() {
    std::string error;
    if (!test::PrivateCups::Use(error)) {  // CUPS_SERVER now reaches the harness and its web processes
      setup_error_ = error;
      return;
    }
    listener_ = new test::CaptureListener;
    // The raw queue's device is the listener's loopback port, so each printed job lands in
    // listener_ as one connection.
    queue_ = new test::RawQueue(listener_->port(), "PageDevices");
    if (!queue_->ok()) {
      setup_error_ = queue_->error();
      return;
    }
    char tmpl[] = "/tmp/kx-devices-XXXXXX";
    folder_ = new fs::path(mkdtemp(tmpl));
    fs::create_directory(Runtime());
    // The runtime folder is open to the owner only; it becomes XDG_RUNTIME_DIR for the harness,
    // and the card work folder is expected under it.
    fs::permissions(Runtime(), fs::perms::owner_all, fs::perm_options::replace);
    // The variables are set only while the harness starts; the harness and the web processes it
    // starts keep them after this scope restores the test process's environment.
    const ScopedEnvironment environment(
        {{"KX_CARD_SIMULATOR", Simulator().string()}, {"XDG_RUNTIME_DIR", Runtime().string()}});
    // The key PrtPager written here comes back as PrtPaper in GetPrintSet's answer, which also
    // adds tmpRowByte 40.
    browser_ = new Browser("[SysSet]\nPageIndex=" + kHome + "\n[PrintSet]\nPrtName=" + queue_->name() +
                           "\nPrtTypeName=" + kPrinterType + "\nPrtPager=76\n");
    const fs::path notice = fs::path(browser_->dir()) / "kxnotice";
    // Waits a little, as a box the operator closes would: the call must wait
    // with it, so the line comes before the port is closed.
    std::ofstream(notice) << "#!/bin/sh\nsleep 0.3\n{ printf 'kxnotice'; for a in \"$@\"; do printf ' [%s]' \"$a\"; "
                             "done; printf '\\n'; } >> '"
                          << Trace().string() << "'\n";
    // owner_all replaces the permissions, making the script executable for its owner only.
    fs::permissions(notice, fs::perms::owner_all);
  }
  static void TearDownTestSuite() {
    // The browser goes before the queue, and the queue before the listener its device points at,
    // so nothing prints into a removed queue or a closed port.
    delete browser_;
    delete queue_;
    delete listener_;
    // folder_ is null when setup stopped before creating it.
    if (folder_) fs::remove_all(*folder_);
    delete folder_;
    browser_ = nullptr;
    queue_ = nullptr;
    listener_ = nullptr;
    folder_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(setup_error_, "");
    ASSERT_TRUE(browser_->ready());
    browser_->Fresh(kHome);
    // Calls append to the trace, so removing it lets each test's lines start empty.
    fs::remove(Trace());
  }

  static fs::path Runtime() { return *folder_ / "runtime"; }
  static fs::path Simulator() { return *folder_ / "counter.json"; }
  static fs::path Trace() { return *folder_ / "calls.txt"; }
  static fs::path WorkFolder() { return Runtime() / "storeshell-cards"; }
  // Writes the simulator file: members of its object, the trace added.
  static void Simulate(const std::string& members) {
    // Simulate("") writes only the trace member, and Simulate("\"x\":1") writes the trace member
    // followed by ,"x":1.
    std::ofstream(Simulator()) << "{\"trace\":\"" << Trace().string() << "\"" << (members.empty() ? "" : ",")
                               << members << "}";
  }
  Browser& b() { return *browser_; }
  // Eval's JSON string answer turned back into plain text.
  std::string Answer(const std::string& call) { return PageText(b().Eval(call)); }

  static inline std::string setup_error_;
  static inline test::CaptureListener* listener_ = nullptr;
  static inline test::RawQueue* queue_ = nullptr;
  static inline fs::path* folder_ = nullptr;
  static inline Browser* browser_ = nullptr;
};

// The captured document is compared byte by byte in hex; it is the listener's only connection so
// far.
TEST_F(PageDevices, PosPrintSendsTheReceiptToTheConfiguredQueue) {
  // Printer type 北洋: double height and width is GS ! 0x11; text in GBK.
  EXPECT_EQ(Answer(R"(KXExt.PosPrint('{"prtLines":[{"Data":"合计 abc"},{"Data":"TOTAL","OptionX2":"倍高宽"}]}'))"),
            R"({"Status":true})");
  const auto documents = listener_->WaitFor(1);
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(test::ToHex(documents[0]),
            "1C 26 BA CF BC C6 20 61 62 63 0A 1D 21 11 54 4F 54 41 4C 0A 1D 21 00 0A 0A 0A 1D 56 31");
  // A malformed job is answered as such and prints nothing.
  EXPECT_EQ(Answer("KXExt.PosPrint('{\"prtLines\":\"x\"}')"),
            R"({"Status":false,"errMsg":"传入打印字符串有误"})");
  // The malformed job adds no pending job and no second connection to the listener.
  EXPECT_EQ(queue_->PendingJobs(), 0);
  EXPECT_EQ(listener_->Connections(), 1u);
}

TEST_F(PageDevices, GetPrintSetAnswersThePublishedPrinter) {
  EXPECT_EQ(Answer("KXExt.GetPrintSet()"),
            R"({"PrtName":")" + queue_->name() + R"(","PrtTypeName":"北洋","PrtPaper":"76","tmpRowByte":"40"})");
}

TEST_F(PageDevices, GetIDCardReadsTheCardInThePrivateWorkFolder) {
  // The trace lists the reader's calls in order with their results; the work files appear in the
  // work folder and not in the current folder.
  Simulate(R"("idCardReader":{"ports":[1001],)" + kCard + "}");
  EXPECT_EQ(Answer("KXExt.GetIDCard()"), kCardAnswer);
  const std::vector<std::string> calls = {
      "SDT_OpenPort 1001 -> 144",
      "SDT_StartFindIDCard 1001 -> 159",
      "SDT_SelectIDCard 1001 -> 144",
      "SDT_ReadBaseMsgToFile 1001 wz.txt zp.wlt -> 144",
      "GetBmp zp.wlt 2 -> 1",
      "SDT_ClosePort 1001 -> 144",
  };
  EXPECT_EQ(ReadLines(Trace()), calls);  // kxnotice was not started
  // The work files lie in the folder the module entered, open to this user only.
  struct stat st {};
  ASSERT_EQ(stat(WorkFolder().c_str(), &st), 0);
  // 07777 keeps the permission bits and drops the file type bits.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(fs::file_size(WorkFolder() / "wz.txt"), 290u);
  // 张 is U+5F20, 三 U+4E09: the record starts with them in UTF-16LE.
  EXPECT_EQ(test::ToHex(ReadFile(WorkFolder() / "wz.txt").substr(0, 4)), "20 5F 09 4E");
  EXPECT_TRUE(fs::exists(WorkFolder() / "zp.wlt"));
  EXPECT_TRUE(fs::exists(WorkFolder() / "zp.bmp"));
  EXPECT_FALSE(fs::exists("wz.txt"));
}

// The diagnostic page shows each answer as 'call → answer' in the element out-<call>, and only the
// part after the arrow is compared.
TEST_F(PageDevices, DiagnosticPageShowsLiveResultsOfEveryDevice) {
  Simulate(R"("idCardReader":{"ports":[1001],)" + kCard + R"(},"icCardReader":{"text":"0012345678"})");
  ASSERT_EQ(b().Load("http://shop.example.com/KXExtension.html#selftest"), "loaded");
  const auto shown = [&](const std::string& call) {
    return Answer("document.getElementById('out-" + call + "').textContent.split(' → ')[1]");
  };
  EXPECT_EQ(shown("Test"), "Hello from KXExt:你好");
  EXPECT_EQ(shown("GetAppPath"), b().dir() + "/");
  EXPECT_EQ(shown("GetPrintSet"),
            R"({"PrtName":")" + queue_->name() + R"(","PrtTypeName":"北洋","PrtPaper":"76","tmpRowByte":"40"})");
  EXPECT_EQ(shown("GetIDCard"), kCardAnswer);
  EXPECT_EQ(shown("GetICCard"), R"({"Status":true,"CardNum":"0012345678"})");
  // Its receipt button prints the job the page put together.
  const std::size_t printed = listener_->WaitFor(0).size();
  b().Eval("document.querySelector('button[data-call=PosPrint]').click(); 1");
  EXPECT_EQ(shown("PosPrint"), R"({"Status":true})");
  EXPECT_EQ(listener_->WaitFor(printed + 1).size(), printed + 1);
}

// Each case rewrites the simulator file before its call, so the expectations rest on the readers
// reading that file afresh for each call.
TEST_F(PageDevices, CardReadersAnswerWhatTheCounterHolds) {
  struct Case {
    std::string name, members, call, answer;
  };
  const std::vector<Case> cases = {
      {"no reader", "", "KXExt.GetIDCard()", kPortError},
      {"no reader", "", "KXExt.GetICCard()", R"({"Status":true,"CardNum":""})"},
      {"no card", R"("idCardReader":{"ports":[1001]})", "KXExt.GetIDCard()",
       R"({"Status":false,"errMsg":"未放卡或者卡未放好，请重新放卡！"})"},
      {"quote, backslash and Chinese in GBK", R"("icCardReader":{"codePage":936,"textHex":"bfa8225c3132"})",
       "KXExt.GetICCard()", R"({"Status":true,"CardNum":"卡\"\\12"})"},
      {"text given in UTF-8", R"("icCardReader":{"codePage":65001,"text":"号\"8\\"})", "KXExt.GetICCard()",
       R"({"Status":true,"CardNum":"号\"8\\"})"},
      {"unreadable address from the library", R"("icCardReader":{"answer":"strayAddress"})", "KXExt.GetICCard()",
       R"({"Status":false,"CardNum":""})"},
  };
  for (const auto& c : cases) {
    Simulate(c.members);
    EXPECT_EQ(Answer(c.call), c.answer) << c.name;
  }
  // Without the simulator file no reader is attached; the web process lives on.
  fs::remove(Simulator());
  EXPECT_EQ(Answer("KXExt.GetIDCard()"), kPortError);
  EXPECT_EQ(Answer("KXExt.GetICCard()"), R"({"Status":true,"CardNum":""})");
}

// A failing photo decoder (GetBmp answering -1) starts kxnotice with the caption and a message
// between the decode and closing the port, and the card data is still answered.
TEST_F(PageDevices, DecoderProblemIsShownThroughKxnoticeAndTheReadStillSucceeds) {
  Simulate(R"("idCardReader":{"ports":[1001],"decoderAnswer":-1,)" + kCard + "}");
  EXPECT_EQ(Answer("KXExt.GetIDCard()"), kCardAnswer);
  const std::vector<std::string> calls = {
      "SDT_OpenPort 1001 -> 144",
      "SDT_StartFindIDCard 1001 -> 159",
      "SDT_SelectIDCard 1001 -> 144",
      "SDT_ReadBaseMsgToFile 1001 wz.txt zp.wlt -> 144",
      "GetBmp zp.wlt 2 -> -1",
      "kxnotice [" + kCaption + "] [相片解码错误！]",
      "SDT_ClosePort 1001 -> 144",
  };
  EXPECT_EQ(ReadLines(Trace()), calls);
}

}  // namespace
}  // namespace kx
