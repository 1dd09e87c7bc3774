/*
 * Finds the login for one host in netrc text. UserNetrcLogin picks the file and FileText reads it
 * into memory; NetrcLogin then walks it with TTokens, whose position moves on with each call, so a
 * keyword and its value have to be taken strictly in turn. A file that cannot be read counts as
 * absent, not as an error.
 */
#include "net/netrc.h"

#include <cstdlib>
#include <vector>

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "text/ascii_case.h"

namespace fendrel {
namespace {

// The next token and where the line it ended on ends; empty at the end of the text.
struct TTokens {
  std::string_view text;
  std::size_t at = 0;

  bool Blank(char c) const { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  std::string Next() {
    while (at < text.size() && Blank(text[at])) ++at;
    std::string token;
    if (at < text.size() && text[at] == '"') {
      for (++at; at < text.size() && text[at] != '"'; ++at) {
        // A backslash within quotes takes the next character as it stands, so a quote can be part
        // of a password.
        if (text[at] == '\\' && at + 1 < text.size()) ++at;
        token += text[at];
      }
      ++at;
      return token;
    }
    while (at < text.size() && !Blank(text[at])) token += text[at++];
    return token;
  }
  // A macro's body runs to the first empty line.
  void SkipMacro() {
    // The search starts right after the macro's name, so a macro without a body ends at once.
    const std::size_t end = text.find("\n\n", at);
    at = end == std::string_view::npos ? text.size() : end + 2;
  }
};

// The size is checked before each read: a longer file is cut near 1 MiB, not refused.
std::optional<std::string> FileText(const std::string& path) {
  try {
    TFileStream stream(path, TFileOpenMode::fmOpenReadShareDenyWrite);
    std::string text;
    char piece[4096];
    // A netrc is a few lines; a file much larger is no netrc.
    while (text.size() < (1 << 20)) {
      const std::size_t read = stream.Read(piece, sizeof piece);
      if (read == 0) break;
      text.append(piece, read);
    }
    return text;
  } catch (const Exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<TNetrcLogin> NetrcLogin(std::string_view text, std::string_view host) {
  TTokens tokens{text};
  bool inMachine = false;
  TNetrcLogin login;
  bool found = false;
  for (std::string token = tokens.Next(); !token.empty(); token = tokens.Next()) {
    if (token == "machine" || token == "default") {
      if (found) return login;
      // "default" has no name after it, so no token is taken for it; its login is then read past
      // like another host's.
      inMachine = token == "machine" && EqualIgnoringAsciiCase(tokens.Next(), host);
      found = inMachine;
    } else if (token == "macdef") {
      if (found) return login;
      tokens.Next();
      tokens.SkipMacro();
      inMachine = false;
    } else if (token == "login" || token == "password" || token == "account") {
      // The value is taken even in other entries: a password that reads "machine" would otherwise
      // pass for a keyword.
      const std::string value = tokens.Next();
      if (!inMachine) continue;
      if (token == "login") login.login = value;
      if (token == "password") login.password = value;
    }
  }
  if (found) return login;
  return std::nullopt;
}

std::optional<TNetrcLogin> UserNetrcLogin(std::string_view host) {
  std::vector<std::string> candidates;
  // A file named by NETRC is the sole candidate; the home directory is not tried after it.
  if (const char* named = std::getenv("NETRC"); named && *named) {
    candidates.emplace_back(named);
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) home = std::getenv("USERPROFILE");
    if (!home || !*home) return std::nullopt;
    for (const char* name : {"/.netrc", "/_netrc"}) candidates.push_back(std::string(home) + name);
  }
  // The first file that can be read decides, even if it has no entry for the host.
  for (const std::string& path : candidates)
    if (const std::optional<std::string> text = FileText(path)) return NetrcLogin(*text, host);
  return std::nullopt;
}

}  // namespace fendrel
