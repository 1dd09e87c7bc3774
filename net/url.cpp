#include "net/url.h"

#include <algorithm>
#include <vector>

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

// RFC 3986's scheme: a letter, then letters, digits, "+", "-" and ".", then ":".
bool HasScheme(std::string_view text) {
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (text.empty() || !letter(text[0])) return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') return true;
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

// A Location as servers send it, with a raw space or a byte beyond ASCII, as an address: those
// bytes percent-encoded, as browsers and curl do.
std::string PercentEncodedBeyondAscii(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// The path (with any query and fragment after it) with its "." and ".." segments resolved, as
// RFC 3986 5.2.4 does: the same on every system, whatever the HTTP library does with them.
std::string WithoutDotSegments(std::string_view pathAndRest) {
  const std::size_t restAt = pathAndRest.find_first_of("?#");
  const std::string_view path = pathAndRest.substr(0, restAt);
  const std::string_view rest =
      restAt == std::string_view::npos ? std::string_view() : pathAndRest.substr(restAt);
  std::vector<std::string_view> segments;
  std::size_t at = path.empty() || path[0] != '/' ? 0 : 1;
  bool trailingSlash = false;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view segment = path.substr(at, end - at);
    const bool last = end == path.size();
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      trailingSlash = last;
    } else if (segment == ".") {
      trailingSlash = last;
    } else {
      segments.push_back(segment);
      trailingSlash = false;
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string_view segment : segments) {
    out += '/';
    out += segment;
  }
  if (trailingSlash || out.empty()) out += '/';
  out += rest;
  return out;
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

std::string ResolveWebAddress(std::string_view base, std::string_view raw) {
  std::string location = PercentEncodedBeyondAscii(raw);
  // An address of its own, of any scheme ("ftp:", "file:", "data:"): never a path on this
  // server, and the caller refuses any but http and https.
  if (HasScheme(location)) return location;
  const TParts parts = PartsOf(base);
  const std::size_t scheme = base.find("://");
  if (location.substr(0, 2) == "//")
    return std::string(base.substr(0, scheme == std::string_view::npos ? 0 : scheme + 1)) +
           std::string(location);
  const std::string root(base.substr(0, parts.authorityEnd));
  if (!location.empty() && location[0] == '/') return root + WithoutDotSegments(location);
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
  return root + WithoutDotSegments(folder + location);
}

}  // namespace fendrel
