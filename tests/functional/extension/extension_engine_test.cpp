// KXExt in the real engine: the module loaded into WebKit's web process,
// pages from files and from a page server on 127.0.0.1 that is also the
// view's proxy, so any host name can be shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "harness_client.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

const std::string kPages = KX_PAGES_DIR;
const std::string kHome = "http://shop.example.com/probe.html";
const std::string kGreeting = "Hello from KXExt:";

// A program folder with its Config.ini, and a harness using it.
class Browser {
 public:
  explicit Browser(const std::string& config) {
    char tmpl[] = "/tmp/kx-webext-XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::ofstream(dir_ + "/Config.ini") << config;
    const std::string block = "/kx-webext-test." + std::to_string(getpid()) + "." + std::to_string(++count_);
    client_ = std::make_unique<test::HarnessClient>(std::vector<std::string>{
        KX_HARNESS, "--program-dir", dir_, "--webext-dir", KX_WEBEXT_DIR, "--pages", kPages, "--block", block});
    ready_ = client_->ReadLine(30000).rfind("ready ", 0) == 0;
  }
  ~Browser() {
    client_.reset();
    fs::remove_all(dir_);
  }
  bool ready() const { return ready_; }
  const std::string& dir() const { return dir_; }

  std::string Load(const std::string& url) { return client_->Command("load " + url); }
  std::string Eval(const std::string& script) { return client_->Command("eval " + script); }
  std::string WaitFor(const std::string& script) { return client_->Command("waitfor " + script); }
  std::vector<std::string> Messages(int count) { return client_->Messages(count); }
  std::string State() { return client_->Command("state"); }
  // Loads a page and forgets messages of earlier pages.
  void Fresh(const std::string& url) {
    ASSERT_EQ(Load(url), "loaded") << url;
    Messages(0);
  }

 private:
  static inline int count_ = 0;
  std::string dir_;
  std::unique_ptr<test::HarnessClient> client_;
  bool ready_ = false;
};

std::string Json(const std::string& text) { return "json " + text; }

// --- A network home page ---------------------------------------------------------

class HttpHome : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    browser_ = new Browser("[SysSet]\nPageIndex=" + kHome + "\nAllowedOrigins=https://secure.example.com\n");
  }
  static void TearDownTestSuite() {
    delete browser_;
    browser_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(browser_->ready());
    browser_->Fresh(kHome);
  }
  Browser& b() { return *browser_; }
  static inline Browser* browser_ = nullptr;
};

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
  b().Fresh("http://shop.example.com/probe_csp.html");
  EXPECT_EQ(b().Eval("KXExt.Test('csp')"), Json("\"" + kGreeting + "csp\""));
}

TEST_F(HttpHome, GetAppPathAnswersTheProgramFolder) {
  EXPECT_EQ(b().Eval("KXExt.GetAppPath()"), Json("\"" + b().dir() + "/\""));
}

TEST_F(HttpHome, DeviceFunctionsAnswerJsonObjects) {
  const std::vector<std::string> calls = {"KXExt.PosPrint('{\"prtLines\":[]}')", "KXExt.GetIDCard()",
                                          "KXExt.GetICCard()"};
  for (const auto& call : calls)
    EXPECT_EQ(b().Eval("typeof JSON.parse(" + call + ").Status"), Json("\"boolean\"")) << call;
  EXPECT_EQ(b().Eval("typeof JSON.parse(KXExt.GetPrintSet())"), Json("\"object\""));
  EXPECT_EQ(b().Eval("KXExt.PosPrint()"), "undefined");
  EXPECT_EQ(b().Eval("KXExt.GetPrintSet('x')"), "undefined");
}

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
  b().Eval("addFrame({src: 'child_report.html?call'}); 1");
  EXPECT_EQ(b().WaitFor("reports[0] && reports[0].kx"), Json("\"object\""));
  const std::vector<std::string> expected = {"message MsgFPreg [\"childCallback\"] handled", "post 8801 0"};
  EXPECT_EQ(b().Messages(1), expected);
}

TEST_F(HttpHome, BrowserSideRefusesRequestsOfPagesFromOtherOrigins) {
  // An allowed frame inside a foreign page has KXExt, but the page its
  // requests come from is not allowed: nothing is stored or posted.
  b().Eval("KXExt.FPreg('before')");
  ASSERT_EQ(b().Messages(1).size(), 2u);
  b().Fresh("http://attacker.example/probe.html");
  b().Eval("addFrame({src: 'http://shop.example.com/child_report.html?call'}); 1");
  EXPECT_EQ(b().WaitFor("reports[0] && reports[0].kx"), Json("\"object\""));
  const std::vector<std::string> expected = {"message MsgFPreg [\"childCallback\"] ignored"};
  EXPECT_EQ(b().Messages(1), expected);
  EXPECT_EQ(b().State().rfind("state \"before\" ", 0), 0u) << b().State();
}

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
  const std::string report = "<script>parent.postMessage({kx: typeof KXExt}, \\'*\\')</script>";
  struct Case {
    std::string frame, kx;
  };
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
    browser_ = new Browser("[SysSet]\nPageIndex=file://" + kPages +
                           "/probe.html\nAllowedOrigins= http://other.example.com  shop.example.com "
                           "http://x.example.com/path\n");
  }
  static void TearDownTestSuite() {
    delete browser_;
    browser_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(browser_->ready()); }
  Browser& b() { return *browser_; }
  static inline Browser* browser_ = nullptr;
};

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

TEST_F(FileHome, SandboxedFileFrameGetsNothing) {
  b().Fresh("file://" + kPages + "/probe.html");
  b().Eval("addFrame({src: 'child_report.html', sandbox: 'allow-scripts'}); 1");
  EXPECT_EQ(b().WaitFor("reports[0] && reports[0].kx"), Json("\"undefined\""));
  b().Fresh("file://" + kPages + "/probe.html");
  b().Eval("addFrame({src: 'child_report.html'}); 1");
  EXPECT_EQ(b().WaitFor("reports[0] && reports[0].kx"), Json("\"object\""));
}

TEST_F(FileHome, RequestsFromAFileHomePageAreAccepted) {
  b().Fresh("file://" + kPages + "/probe.html");
  b().Eval("KXExt.FPinit('10', 'fileCallback')");
  const std::vector<std::string> expected = {"message MsgFPinit [\"fileCallback\",\"10\"] handled", "post 8800 0"};
  EXPECT_EQ(b().Messages(1), expected);
}

}  // namespace
}  // namespace kx
