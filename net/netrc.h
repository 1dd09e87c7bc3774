// Credentials from the user's .netrc, as curl, wget, git and pip read it, so that a password
// need not stand in an address (where every local user sees it in the process list).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fendrel {

struct TNetrcLogin {
  std::string login;
  std::string password;
};

// The login of a "machine" entry for host (its name compared without case) in netrc text:
// tokens between blanks, "quoted" where they hold blanks; "macdef" bodies are passed over. The
// "default" entry is not taken: it would send a password to any host a redirect names.
std::optional<TNetrcLogin> NetrcLogin(std::string_view text, std::string_view host);

// The same from the file NETRC names, or else .netrc (then _netrc) in HOME, or in USERPROFILE
// where there is no HOME (Windows); nothing when there is none or it cannot be read.
std::optional<TNetrcLogin> UserNetrcLogin(std::string_view host);

}  // namespace fendrel
