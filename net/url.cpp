#include "net/url.h"

#include "text/ascii_case.h"

namespace fendrel {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// Where the authority (user info, host, port) of an address starts and ends.
struct TParts {
  std::size_t authorityStart = 0;
  std::size_t authorityEnd = 0;
};

TParts PartsOf(std::string_view text) {
  TParts parts;
  const std::size_t scheme = text.find("://");
  parts.authorityStart = scheme == std::string_view::npos ? 0 : scheme + 3;
  parts.authorityEnd = text.find_first_of("/?#", parts.authorityStart);
  if (parts.authorityEnd == std::string_view::npos) parts.authorityEnd = text.size();
  return parts;
}

}  // namespace

bool IsWebAddress(std::string_view text) {
  return StartsWithIgnoringAsciiCase(text, "http://") ||
         StartsWithIgnoringAsciiCase(text, "https://");
}

bool IsSecureWebAddress(std::string_view text) {
  return StartsWithIgnoringAsciiCase(text, "https://");
}

TWebAddress ParseWebAddress(std::string_view text) {
  TWebAddress address;
  const TParts parts = PartsOf(text);
  std::string_view authority =
      text.substr(parts.authorityStart, parts.authorityEnd - parts.authorityStart);
  // The last "@" ends the user info: a password may hold one unencoded.
  const std::size_t at = authority.rfind('@');
  std::string_view host = authority;
  if (at != std::string_view::npos) {
    const std::string_view info = authority.substr(0, at);
    const std::size_t colon = info.find(':');
    address.user = PercentDecoded(info.substr(0, colon));
    if (colon != std::string_view::npos) address.password = PercentDecoded(info.substr(colon + 1));
    host = authority.substr(at + 1);
  }
  address.shown = std::string(text.substr(0, parts.authorityStart));
  address.shown += host;
  address.shown += text.substr(parts.authorityEnd);
  address.request = address.shown.substr(0, address.shown.find('#'));
  std::string hostAndPort = AsciiLowered(host);
  const std::string scheme = AsciiLowered(text.substr(0, parts.authorityStart));
  // A port follows the host's last ":", which for an IPv6 host comes after its "]".
  const std::size_t bracket = hostAndPort.rfind(']');
  if (hostAndPort.find(':', bracket == std::string::npos ? 0 : bracket) == std::string::npos)
    hostAndPort += scheme == "https://" ? ":443" : ":80";
  address.origin = scheme + hostAndPort;
  return address;
}

std::string WebAddressPath(std::string_view text) {
  const TParts parts = PartsOf(text);
  const std::string_view rest = text.substr(parts.authorityEnd);
  return std::string(rest.substr(0, rest.find_first_of("?#")));
}

std::string ResolveWebAddress(std::string_view base, std::string_view location) {
  if (IsWebAddress(location)) return std::string(location);
  const TParts parts = PartsOf(base);
  const std::size_t scheme = base.find("://");
  if (location.substr(0, 2) == "//")
    return std::string(base.substr(0, scheme == std::string_view::npos ? 0 : scheme + 1)) +
           std::string(location);
  const std::string root(base.substr(0, parts.authorityEnd));
  if (!location.empty() && location[0] == '/') return root + std::string(location);
  const std::string_view rest = base.substr(parts.authorityEnd);
  const std::string_view path = rest.substr(0, rest.find_first_of("?#"));
  if (!location.empty() && location[0] == '?')
    return root + std::string(path) + std::string(location);
  if (!location.empty() && location[0] == '#')
    return root + std::string(rest.substr(0, rest.find('#'))) + std::string(location);
  // Relative to the base's folder.
  const std::size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string_view::npos ? "/" : std::string(path.substr(0, slash + 1));
  return root + folder + std::string(location);
}

}  // namespace fendrel
