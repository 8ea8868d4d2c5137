// Origins and the allowlist: what counts as the same origin, and what never
// counts as any.
#include <gtest/gtest.h>

#include "extension/origin.h"
#include "extension/origin_allowlist.h"

namespace kx {
namespace {

TEST(Origin, OfAddresses) {
  struct Case {
    const char* url;
    const char* origin;  // nullptr: none
  };
  const Case cases[] = {
      {"https://shop.example.com/", "https://shop.example.com"},
      {"https://shop.example.com", "https://shop.example.com"},
      {"HTTPS://Shop.Example.COM/a?b#c", "https://shop.example.com"},
      {"https://shop.example.com:443/x", "https://shop.example.com"},
      {"http://shop.example.com:80/x", "http://shop.example.com"},
      {"https://shop.example.com:8443/x", "https://shop.example.com:8443"},
      {"http://127.0.0.1:8080?q", "http://127.0.0.1:8080"},
      {"http://[::1]:8080/", "http://[::1]:8080"},
      {"http://shop.example.com#frag", "http://shop.example.com"},
      {"file:///KXExtension.html", "file://"},
      {"FILE:///C:/kx/index.html", "file://"},
      {"blob:https://shop.example.com/1b4e-22", "https://shop.example.com"},
      // No origin that could be allowed.
      {"https://shop.example.com@attacker.example/", nullptr},
      {"https://user:pw@shop.example.com/", nullptr},
      {"https://attacker.example\\@shop.example.com/", nullptr},
      {"https://shop.example.com:/", nullptr},
      {"https://shop.example.com:0/", nullptr},
      {"https://shop.example.com:65536/", nullptr},
      {"https://shop.example.com:+80/", nullptr},
      {"https://shop example.com/", nullptr},
      {"https://shop.example.com./", nullptr},
      {"https://sh%6fp.example.com/", nullptr},
      {"https:shop.example.com", nullptr},
      {"https://", nullptr},
      {"data:text/html,<p>", nullptr},
      {"about:blank", nullptr},
      {"about:srcdoc", nullptr},
      {"blob:null/1b4e", nullptr},
      {"blob:file:///x", nullptr},
      {"javascript:alert(1)", nullptr},
      {"ftp://shop.example.com/", nullptr},
      {"custom://shop.example.com/", nullptr},
      {"shop.example.com", nullptr},
      {"", nullptr},
      {"null", nullptr},
  };
  for (const auto& c : cases) {
    const auto origin = OriginOfUrl(c.url);
    if (c.origin) EXPECT_EQ(origin.value_or("(none)"), c.origin) << c.url;
    else EXPECT_FALSE(origin.has_value()) << c.url << " -> " << *origin;
  }
}

TEST(Origin, CanonicalFormOfWrittenOrigins) {
  struct Case {
    const char* text;
    const char* origin;
  };
  const Case cases[] = {
      {"https://shop.example.com", "https://shop.example.com"},
      {"HTTPS://SHOP.example.com:443", "https://shop.example.com"},
      {"http://shop.example.com:8080", "http://shop.example.com:8080"},
      {"file://", "file://"},
      {"https://shop.example.com/", nullptr},
      {"https://shop.example.com/path", nullptr},
      {"https://shop.example.com?x", nullptr},
      {"https://a@shop.example.com", nullptr},
      {"shop.example.com", nullptr},
      {"null", nullptr},
      {"file:///", nullptr},
      {"*.example.com", nullptr},
      {"https://*.example.com", nullptr},
  };
  for (const auto& c : cases) {
    const auto origin = CanonicalOrigin(c.text);
    if (c.origin) EXPECT_EQ(origin.value_or("(none)"), c.origin) << c.text;
    else EXPECT_FALSE(origin.has_value()) << c.text << " -> " << *origin;
  }
}

TEST(OriginAllowlist, HomePageAndListedOriginsOnly) {
  const auto origins = AllowedOriginsFor("https://shop.example.com/index.html",
                                         "  https://pay.example.com\thttp://127.0.0.1:8080 bad https://pay.example.com "
                                         "file:// https://x.example.com/path");
  EXPECT_EQ(origins, (std::vector<std::string>{"https://shop.example.com", "https://pay.example.com",
                                               "http://127.0.0.1:8080"}));
  const OriginAllowlist list(origins);
  struct Case {
    const char* url;
    bool allowed;
  };
  // A URL is allowed only when scheme, host and port all match an entry exactly; a host that
  // merely contains or ends like an allowed one does not count.
  const Case cases[] = {
      {"https://shop.example.com/any/page", true},
      {"https://SHOP.example.com:443/", true},
      {"http://127.0.0.1:8080/", true},
      {"http://shop.example.com/", false},  // another scheme
      {"https://shop.example.com:8443/", false},  // another port
      {"http://127.0.0.1/", false},
      {"http://localhost:8080/", false},
      {"https://shop.example.com.attacker.example/", false},
      {"https://attacker.example/shop.example.com", false},
      {"https://attacker-shop.example.com/", false},
      {"https://example.com/", false},
      {"https://shop.example.com@attacker.example/", false},
      {"file:///KXExtension.html", false},  // not a file: home page
      {"data:text/html,x", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(list.AllowsUrl(c.url), c.allowed) << c.url;
  EXPECT_TRUE(list.AllowsOrigin("https://shop.example.com"));
  // AllowsOrigin takes only the canonical origin text, so "null" and a trailing slash are refused.
  EXPECT_FALSE(list.AllowsOrigin("null"));
  EXPECT_FALSE(list.AllowsOrigin("https://shop.example.com/"));
}

TEST(OriginAllowlist, FileHomePageAllowsFileDocuments) {
  const OriginAllowlist list(AllowedOriginsFor("file:///KXExtension.html", ""));
  EXPECT_TRUE(list.AllowsUrl("file:///home/kx/other.html"));
  EXPECT_TRUE(list.AllowsOrigin("file://"));
  EXPECT_FALSE(list.AllowsUrl("https://shop.example.com/"));
  EXPECT_FALSE(list.AllowsOrigin("null"));
}

TEST(OriginAllowlist, EmptyOrUnreadableHomePageAllowsOnlyListedOrigins) {
  // An empty or opaque home page adds nothing, an unreadable entry is dropped, and a default-built
  // list allows no URL.
  EXPECT_TRUE(AllowedOriginsFor("", "").empty());
  EXPECT_TRUE(AllowedOriginsFor("about:blank", "nonsense").empty());
  EXPECT_FALSE(OriginAllowlist().AllowsUrl("https://shop.example.com/"));
}

}  // namespace
}  // namespace kx
