#include "net/netrc.h"

#include <gtest/gtest.h>

namespace fendrel {
namespace {

TEST(NetrcTest, TheMachinesLoginIsTaken) {
  const char* netrc =
      "# a comment is a token like any other, and no keyword\n"
      "machine other.example login o password op\n"
      "macdef init\n"
      "machine inside.macro login m password mp\n"
      "\n"
      "machine Example.ORG\n"
      "  login \"the user\" password \"p\\\"ss word\"\n"
      "default login any password anyp\n";
  struct Case {
    const char* host;
    const char* login;  // null: no entry
    const char* password;
  };
  const Case cases[] = {
      {"example.org", "the user", "p\"ss word"},
      {"other.example", "o", "op"},
      // A macro's body is no entry, and "default" goes to no host.
      {"inside.macro", nullptr, nullptr},
      {"unknown.example", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    const std::optional<TNetrcLogin> login = NetrcLogin(netrc, c.host);
    ASSERT_EQ(login.has_value(), c.login != nullptr);
    if (!login) continue;
    EXPECT_EQ(login->login, c.login);
    EXPECT_EQ(login->password, c.password);
  }
}

}  // namespace
}  // namespace fendrel
