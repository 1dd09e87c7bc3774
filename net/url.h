// Web addresses typed where a path is expected: which text is one, the path part that the
// extension rule looks at, and the address as it may be shown (without the user name and
// password it may hold, which are used but never shown or saved).
#pragma once

#include <string>
#include <string_view>

namespace fendrel {

// Text that starts with "http://" or "https://" (the scheme in any case).
bool IsWebAddress(std::string_view text);
bool IsSecureWebAddress(std::string_view text);

struct TWebAddress {
  std::string shown;     // as typed, without "user:password@"
  std::string request;   // what is asked of the server: the same, less any "#fragment", its
                         // host in the ASCII form of an international name
  std::string user;      // percent-decoded
  std::string password;  // percent-decoded
  std::string origin;    // scheme, host and port, lower-cased: where the credentials may go
  // Why the address cannot be read, or empty: it does not parse as RFC 3986 has it (a raw "#",
  // "/" or "?" in a password, no host, a port that is no number). shown then holds nothing of
  // what stood before the text's last "@", whatever that was.
  std::string fault;
};
TWebAddress ParseWebAddress(std::string_view text);

// The address as it may be shown, whether it parses or not: scheme, then what follows the last
// "@" of the text when it holds one (which may over-hide, never show, a user name or password).
std::string MaskedWebAddress(std::string_view text);

// The address's path, before any "?" or "#": what ".zip" is looked for in.
std::string WebAddressPath(std::string_view text);

// A redirect's Location resolved against the address it came from.
std::string ResolveWebAddress(std::string_view base, std::string_view location);

}  // namespace fendrel
