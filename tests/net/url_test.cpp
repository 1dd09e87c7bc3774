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
