#include "net/url.h"

#include <algorithm>
#include <vector>

#include "platform/unicode.h"
#include "text/ascii_case.h"
#include "text/utf.h"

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

bool Unreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

bool SubDelim(char c) {
  return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// RFC 3986's reg-name, and bytes beyond ASCII: an international name, converted by IDNA.
bool HostChars(std::string_view host) {
  return std::all_of(host.begin(), host.end(), [](char c) {
    return Unreserved(c) || SubDelim(c) || c == '%' || static_cast<unsigned char>(c) >= 0x80;
  });
}

bool Digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A user info that a password with a raw "#", "/" or "?" splits: what RFC 3986 reads as the
// authority then ends there, and the rest of the user info and an "@" follow.
constexpr const char* kFaultEncoding =
    "a user name or password holds a \"#\", \"/\" or \"?\", which must be percent-encoded "
    "(%23, %2F, %3F)";

// Why the authority does not parse; host and port are set where it does.
std::string AuthorityFault(std::string_view hostAndPort, std::string_view rest, bool userInfo,
                           std::string& host, std::string& port) {
  const bool splitUserInfo = !userInfo && rest.find('@') != std::string_view::npos;
  if (!hostAndPort.empty() && hostAndPort[0] == '[') {
    const std::size_t close = hostAndPort.find(']');
    if (close == std::string_view::npos) return "its host's \"[\" has no \"]\"";
    host = std::string(hostAndPort.substr(0, close + 1));
    const std::string_view after = hostAndPort.substr(close + 1);
    if (!after.empty() && (after[0] != ':' || !Digits(after.substr(1))))
      return splitUserInfo ? kFaultEncoding : "its port is not a number";
    if (!after.empty()) port = std::string(after.substr(1));
    return {};
  }
  const std::size_t colon = hostAndPort.rfind(':');
  host = std::string(hostAndPort.substr(0, colon));
  if (colon != std::string_view::npos) port = std::string(hostAndPort.substr(colon + 1));
  if (colon != std::string_view::npos && !Digits(port))
    return splitUserInfo ? kFaultEncoding : "its port is not a number";
  if (host.empty()) return "it names no host";
  if (!HostChars(host))
    return splitUserInfo ? kFaultEncoding : "its host holds a character no host name holds";
  return {};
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

std::string MaskedWebAddress(std::string_view text) {
  const TParts parts = PartsOf(text);
  const std::size_t at = text.rfind('@');
  if (at == std::string_view::npos || at < parts.authorityStart) return std::string(text);
  return std::string(text.substr(0, parts.authorityStart)) + std::string(text.substr(at + 1));
}

TWebAddress ParseWebAddress(std::string_view text) {
  TWebAddress address;
  const TParts parts = PartsOf(text);
  std::string_view authority =
      text.substr(parts.authorityStart, parts.authorityEnd - parts.authorityStart);
  const std::string_view rest = text.substr(parts.authorityEnd);
  // The last "@" ends the user info: a password may hold one unencoded.
  const std::size_t at = authority.rfind('@');
  std::string_view hostAndPort = authority;
  if (at != std::string_view::npos) {
    const std::string_view info = authority.substr(0, at);
    const std::size_t colon = info.find(':');
    address.user = PercentDecoded(info.substr(0, colon));
    if (colon != std::string_view::npos) address.password = PercentDecoded(info.substr(colon + 1));
    hostAndPort = authority.substr(at + 1);
  }
  std::string host;
  std::string port;
  address.fault = AuthorityFault(hostAndPort, rest, at != std::string_view::npos, host, port);
  // "user:123/secret@host/a.zip" reads as host "user", port 123: its first segment's "@" is
  // the rest of a user info, not a part of a path.
  if (address.fault.empty() && at == std::string_view::npos && !port.empty() && !rest.empty()) {
    const std::string_view first = rest.substr(1, rest.find('/', 1) - 1);
    if (first.find('@') != std::string_view::npos) address.fault = kFaultEncoding;
  }
  const std::string_view scheme = text.substr(0, parts.authorityStart);
  if (!address.fault.empty()) {
    address.shown = MaskedWebAddress(text);
    address.request = address.shown;
    address.user.clear();
    address.password.clear();
    return address;
  }
  address.shown = std::string(scheme);
  address.shown += hostAndPort;
  address.shown += rest;
  // An international name goes to the library in its ASCII form, which DNS carries.
  std::string asciiHost = host;
  if (!IsAscii(host)) {
    asciiHost = HostToAscii(host);
    if (asciiHost.empty()) {
      address.fault = "its host is no international name that IDNA converts";
      address.user.clear();
      address.password.clear();
      address.request = address.shown;
      return address;
    }
  }
  std::string authorityAscii = asciiHost;
  if (!port.empty()) authorityAscii += ":" + port;
  const std::string full = std::string(scheme) + authorityAscii + std::string(rest);
  address.request = full.substr(0, full.find('#'));
  const std::string lowered = AsciiLowered(scheme);
  address.origin = lowered + AsciiLowered(asciiHost) + ":" +
                   (port.empty() ? (lowered == "https://" ? "443" : "80") : port);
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
