// The browser side of forwarded requests: what each message stores and
// posts, the open type's lParam, the sender check and the shared lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "extension/forwarded_requests.h"
#include "extension/request_lparam.h"

namespace kx {
namespace {

// This page's origin is the one Receiver puts on the allowlist.
constexpr const char* kPage = "https://shop.example.com/member.html";

// Records every code and lParam that ForwardedRequests posts. The constructor allows the kPage
// origin, so Send is accepted unless the test passes another uri.
struct Receiver {
  std::vector<std::pair<int, long>> posts;
  ForwardedRequests requests{[this](int code, long lparam) { posts.emplace_back(code, lparam); }};
  Receiver() { requests.SetAllowedOrigins({"https://shop.example.com"}); }
  bool Send(std::string name, std::vector<std::string> args, std::string uri = kPage) {
    ProcessMessage m;
    m.name = std::move(name);
    m.args = std::move(args);
    m.sender_uri = std::move(uri);
    return requests.Receive(m);
  }
};

TEST(RequestLParam, ReadsDecimalAndHexadecimal) {
  struct Case {
    const char* text;
    long value;
  };
  // Reading is decimal with optional leading spaces and sign, or hexadecimal after $ or 0x.
  // $FFFFFFFF wraps to -1. Values outside 32 bits, trailing text, a tab, a space after the sign,
  // or an empty digit run all give 0, and "08" reads as decimal 8.
  const Case cases[] = {
      {"0", 0},          {"1", 1},          {"  42", 42},           {"-7", -7},       {"+7", 7},
      {"$1F", 31},       {"$1f", 31},       {"0x10", 16},           {"0X10", 16},     {"  $10", 16},
      {"-$10", -16},     {"$FFFFFFFF", -1}, {"2147483647", 2147483647L}, {"-2147483648", -2147483647L - 1},
      {"2147483648", 0}, {"$100000000", 0}, {"", 0},                {" ", 0},         {"abc", 0},
      {"12 ", 0},        {"1.5", 0},        {"0x", 0},              {"$", 0},         {"$G", 0},
      {"\t5", 0},        {"- 5", 0},        {"08", 8},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadRequestLParam(c.text), c.value) << '"' << c.text << '"';
}

TEST(ForwardedRequests, EachRequestStoresItsEntriesAndPostsItsCode) {
  Receiver r;
  // MsgOpenCapture takes its lParam from the first entry ("$10" gives 16) and its callback name
  // from the second.
  EXPECT_TRUE(r.Send("MsgOpenCapture", {"$10", "onCapture"}));
  EXPECT_EQ(r.requests.CallBackFunName(), "onCapture");
  // MsgFPinit stores the callback name first and the version second. Every message except
  // MsgOpenCapture posts an lParam of 0.
  EXPECT_TRUE(r.Send("MsgFPinit", {"onInit", "10"}));
  EXPECT_EQ(r.requests.CallBackFunName(), "onInit");
  EXPECT_EQ(r.requests.Fpver(), "10");
  EXPECT_TRUE(r.Send("MsgFPreg", {"onReg"}));
  EXPECT_EQ(r.requests.CallBackFunName(), "onReg");
  EXPECT_TRUE(r.Send("MsgFPindentify", {"onIdentify"}));
  EXPECT_EQ(r.requests.CallBackFunName(), "onIdentify");
  EXPECT_TRUE(r.Send("MsgFPend", {}));
  EXPECT_EQ(r.requests.CallBackFunName(), "onIdentify");  // FPend leaves it
  EXPECT_EQ(r.requests.Fpver(), "10");
  const std::vector<std::pair<int, long>> expected = {
      {SR_OPEN_CAPTURE, 16}, {SR_FP_INIT, 0}, {SR_FP_REG, 0}, {SR_FP_IDENTIFY, 0}, {SR_FP_END, 0}};
  EXPECT_EQ(r.posts, expected);
}

TEST(ForwardedRequests, MissingEntriesReadAsEmptyTexts) {
  Receiver r;
  EXPECT_TRUE(r.Send("MsgFPinit", {"onInit", "9"}));
  // An FPinit without entries clears both stored texts.
  EXPECT_TRUE(r.Send("MsgFPinit", {}));
  EXPECT_EQ(r.requests.CallBackFunName(), "");
  EXPECT_EQ(r.requests.Fpver(), "");
  // A lone "7" gives lParam 7 but no callback name, and HandleCaptureRequest then answers false. A
  // non-number first entry gives lParam 0, and the stored "cb" turns the answer to true.
  EXPECT_TRUE(r.Send("MsgOpenCapture", {"7"}));
  EXPECT_EQ(r.posts.back(), (std::pair<int, long>{SR_OPEN_CAPTURE, 7}));
  EXPECT_EQ(r.requests.HandleCaptureRequest(), "{\"Status\":false}");
  EXPECT_TRUE(r.Send("MsgOpenCapture", {"camera", "cb"}));
  EXPECT_EQ(r.posts.back(), (std::pair<int, long>{SR_OPEN_CAPTURE, 0}));
  EXPECT_EQ(r.requests.HandleCaptureRequest(), "{\"Status\":true}");
}

TEST(ForwardedRequests, OtherMessagesAndForeignSendersChangeNothing) {
  Receiver r;
  ASSERT_TRUE(r.Send("MsgFPreg", {"kept"}));
  r.posts.clear();
  // Names must match exactly, including case and trailing space.
  EXPECT_FALSE(r.Send("MsgOther", {"x", "y"}));
  EXPECT_FALSE(r.Send("msgfpreg", {"x"}));
  EXPECT_FALSE(r.Send("MsgFPreg ", {"x"}));
  // The third field, false here, marks a message without an argument list. It is refused even
  // under a known name.
  ProcessMessage without_list{"MsgFPreg", {}, false, kPage};
  EXPECT_FALSE(r.requests.Receive(without_list));
  // Refused senders: another host, another scheme, another port, a lookalike host suffix, opaque
  // documents and an empty uri. None of them stores anything or posts.
  for (const char* uri : {"https://attacker.example/", "http://shop.example.com/", "https://shop.example.com:8443/",
                          "https://shop.example.com.attacker.example/", "about:blank", "data:text/html,x", ""}) {
    EXPECT_FALSE(r.Send("MsgFPreg", {"stolen"}, uri)) << uri;
    EXPECT_FALSE(r.Send("MsgFPend", {}, uri)) << uri;
  }
  EXPECT_EQ(r.requests.CallBackFunName(), "kept");
  EXPECT_TRUE(r.posts.empty());
}

// Before SetAllowedOrigins no sender is allowed, so even kPage is refused.
TEST(ForwardedRequests, NothingIsAcceptedBeforeTheAllowlistIsSet) {
  std::vector<int> posts;
  ForwardedRequests requests([&](int code, long) { posts.push_back(code); });
  EXPECT_FALSE(requests.Receive({"MsgFPreg", {"cb"}, true, kPage}));
  EXPECT_TRUE(posts.empty());
  EXPECT_EQ(requests.CallBackFunName(), "");
}

// The engine thread writes while the window thread reads: every FPinit
// stores its callback name and version together.
TEST(ForwardedRequests, FieldsChangeTogetherUnderOneLock) {
  std::atomic<int> posted{0};
  ForwardedRequests requests([&](int, long) { ++posted; });
  requests.SetAllowedOrigins({"https://shop.example.com"});
  // 4 writers send 2000 FPinit messages each, 8000 posts in all, while the reader keeps calling
  // the getters.
  constexpr int kWriters = 4, kEach = 2000;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) {
      (void)requests.HandleCaptureRequest();
      (void)requests.Fpver();
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i) {
        const std::string tag = std::to_string(w) + "-" + std::to_string(i);
        requests.Receive({"MsgFPinit", {"cb" + tag, "v" + tag}, true, kPage});
      }
    });
  for (auto& t : writers) t.join();
  done = true;
  reader.join();
  EXPECT_EQ(posted, kWriters * kEach);
  // The writers are joined, so this read is settled. Stripping "cb" and "v" leaves the w-i tag,
  // which matches only if both fields came from the same message.
  EXPECT_EQ(requests.CallBackFunName().substr(2), requests.Fpver().substr(1));
}

}  // namespace
}  // namespace kx
