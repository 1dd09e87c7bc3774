#include "net/url.h"

#include <gtest/gtest.h>

namespace fendrel {
namespace {

TEST(WebAddressTest, WhatIsAnAddressAndWhatItShows) {
  struct Case {
    const char* typed;
    const char* shown;
    const char* request;
    const char* user;
    const char* password;
    const char* origin;
    const char* path;
  };
  const Case cases[] = {
      {"http://example.org/a.zip", "http://example.org/a.zip", "http://example.org/a.zip", "", "",
       "http://example.org:80", "/a.zip"},
      {"HTTPS://Example.org:8443/d/a.zip?x=1#top", "HTTPS://Example.org:8443/d/a.zip?x=1#top",
       "HTTPS://Example.org:8443/d/a.zip?x=1", "", "", "https://example.org:8443", "/d/a.zip"},
      // The last "@" ends the user info; the password is percent-decoded.
      {"https://reader:p%40ss%3Aword@host/private/a.zip", "https://host/private/a.zip",
       "https://host/private/a.zip", "reader", "p@ss:word", "https://host:443", "/private/a.zip"},
      {"http://only-user@[::1]:8080/a.zip", "http://[::1]:8080/a.zip", "http://[::1]:8080/a.zip",
       "only-user", "", "http://[::1]:8080", "/a.zip"},
      {"http://host", "http://host", "http://host", "", "", "http://host:80", ""},
      {"http://host/a.txt?name=b.zip", "http://host/a.txt?name=b.zip",
       "http://host/a.txt?name=b.zip", "", "", "http://host:80", "/a.txt"},
  };
  for (const char* other : {"ftp://host/a.zip", "/home/u/http://a.zip", "httpx://host/a.zip"})
    EXPECT_FALSE(IsWebAddress(other)) << other;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_TRUE(IsWebAddress(c.typed));
    const TWebAddress address = ParseWebAddress(c.typed);
    EXPECT_EQ(address.shown, c.shown);
    EXPECT_EQ(address.request, c.request);
    EXPECT_EQ(address.user, c.user);
    EXPECT_EQ(address.password, c.password);
    EXPECT_EQ(address.origin, c.origin);
    EXPECT_EQ(WebAddressPath(c.typed), c.path);
  }
}

// An address that does not parse as RFC 3986 reads it is refused, and nothing of what stands
// before its last "@" is shown: a raw "#", "/" or "?" in a password would otherwise end the
// authority before the password does, and leave it in what is shown.
TEST(WebAddressTest, AnAddressThatDoesNotParseIsRefusedAndShowsNoUserInfo) {
  struct Case {
    const char* typed;
    const char* fault;  // the start of the reason
    const char* shown;
  };
  const Case cases[] = {
      {"https://deploy:Xy#9SECRETPW@example.invalid/pkg.zip", "a user name or password holds",
       "https://example.invalid/pkg.zip"},
      {"https://deploy:Xy/9SECRETPW@example.invalid/pkg.zip", "a user name or password holds",
       "https://example.invalid/pkg.zip"},
      {"https://deploy:Xy?9SECRETPW@example.invalid/pkg.zip", "a user name or password holds",
       "https://example.invalid/pkg.zip"},
      // Digits before the "/" make a port of them: the "@" in the first segment tells.
      {"https://deploy:1234/SECRETPW@example.invalid/pkg.zip", "a user name or password holds",
       "https://example.invalid/pkg.zip"},
      {"http://user:SECRETPW@/127.0.0.1:18601/ok.zip", "it names no host",
       "http:///127.0.0.1:18601/ok.zip"},
      {"http:///127.0.0.1:18601/ok.zip", "it names no host", "http:///127.0.0.1:18601/ok.zip"},
      {"http://host:8o/a.zip", "its port is not a number", "http://host:8o/a.zip"},
      {"http://[::1/a.zip", "its host's", "http://[::1/a.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const TWebAddress address = ParseWebAddress(c.typed);
    EXPECT_EQ(address.fault.rfind(c.fault, 0), 0u) << address.fault;
    EXPECT_EQ(address.shown, c.shown);
    EXPECT_EQ(address.shown.find("SECRET"), std::string::npos);
    EXPECT_TRUE(address.password.empty());
  }
  // An "@" later in a path is no user info: "/npm/@scope/" stays as it is.
  const TWebAddress scoped = ParseWebAddress("https://host:8443/npm/@scope/a.zip");
  EXPECT_TRUE(scoped.fault.empty()) << scoped.fault;
  EXPECT_EQ(scoped.shown, "https://host:8443/npm/@scope/a.zip");
}

// An international host name is asked for in the ASCII form DNS carries, and shown as typed.
TEST(WebAddressTest, AnInternationalHostIsAskedForInItsAsciiForm) {
  const TWebAddress address = ParseWebAddress(
      "http://u:p@b\xC3\xBC"
      "cher.invalid:81/ok.zip#x");
  EXPECT_TRUE(address.fault.empty()) << address.fault;
  EXPECT_EQ(address.shown,
            "http://b\xC3\xBC"
            "cher.invalid:81/ok.zip#x");
  EXPECT_EQ(address.request, "http://xn--bcher-kva.invalid:81/ok.zip");
  EXPECT_EQ(address.origin, "http://xn--bcher-kva.invalid:81");
}

TEST(WebAddressTest, ARedirectIsResolvedAgainstWhereItCameFrom) {
  const char* base = "https://host:8443/dir/sub/a.zip?q=1";
  struct Case {
    const char* location;
    const char* resolved;
  };
  const Case cases[] = {
      {"http://other/b.zip", "http://other/b.zip"},
      {"//cdn.example/b.zip", "https://cdn.example/b.zip"},
      {"/top/b.zip", "https://host:8443/top/b.zip"},
      {"b.zip", "https://host:8443/dir/sub/b.zip"},
      // Dot segments resolved here, the same for every HTTP library (WinHTTP sends them).
      {"../b.zip", "https://host:8443/dir/b.zip"},
      {"./c/../../../../b.zip", "https://host:8443/b.zip"},
      {"/top/./x/../b.zip?a/../b", "https://host:8443/top/b.zip?a/../b"},
      {"?q=2", "https://host:8443/dir/sub/a.zip?q=2"},
      // Bytes no address holds raw, encoded as browsers do.
      {"/files/a b.zip", "https://host:8443/files/a%20b.zip"},
      {"/files/\xc3\xa9.zip", "https://host:8443/files/%C3%A9.zip"},
      // Another scheme is an address of its own, never a path here: the caller refuses it.
      {"ftp://host/b.zip", "ftp://host/b.zip"},
      {"file:///etc/passwd", "file:///etc/passwd"},
      {"data:application/zip;base64,UEsF", "data:application/zip;base64,UEsF"},
      {"gopher://host:70/b.zip", "gopher://host:70/b.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    EXPECT_EQ(ResolveWebAddress(base, c.location), c.resolved);
  }
}

}  // namespace
}  // namespace fendrel
