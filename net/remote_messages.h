// The messages of a reading from a web server, in one place. Each "%s" is filled with an
// argument by Format, never the other way round.
#pragma once

namespace fendrel {

// An archive on a web server; the last argument is always the address without user info.
inline constexpr const char* kSRemoteNotZip = "Only .zip archives can be listed from a URL: %s";
inline constexpr const char* kSRemoteNoRanges =
    "The server does not send parts of files; download the archive to list it: %s";
// The status with its usual phrase.
inline constexpr const char* kSRemoteStatus = "The server answered %s: %s";
inline constexpr const char* kSRemoteChanged =
    "The archive changed on the server while it was being read: %s";
inline constexpr const char* kSRemoteBadAnswer =
    "The server's answer did not hold the parts of the archive asked for: %s";
inline constexpr const char* kSRemoteTooManyRedirects = "More than %d redirects: %s";
inline constexpr const char* kSRemoteInsecureRedirect =
    "A redirect from https to http was refused: %s";
// Why, then the address as it may be shown.
inline constexpr const char* kSRemoteBadAddress = "The address cannot be read, as %s: %s";
inline constexpr const char* kSRemoteBadRedirect =
    "A redirect to an address that cannot be read was refused, as %s: %s";
inline constexpr const char* kSRemoteOtherRedirect =
    "A redirect to something other than http or https was refused: %s";
// The library's reason, then the address.
inline constexpr const char* kSRemoteName = "The server's name could not be resolved (%s): %s";
inline constexpr const char* kSRemoteConnect = "The server could not be reached (%s): %s";
inline constexpr const char* kSRemoteConnectTimeout =
    "Connecting to the server timed out after %d seconds (%s): %s";
inline constexpr const char* kSRemoteStalled = "The server sent nothing for %d seconds (%s): %s";
// The least bytes, the seconds, the address.
inline constexpr const char* kSRemoteTrickled =
    "The server's answer stalled: less than %d bytes came in %d seconds: %s";
// The seconds, the address.
inline constexpr const char* kSRemoteHeadLate =
    "The server's answer stalled: its status line and headers were not in within %d seconds: %s";
inline constexpr const char* kSRemoteTailLate =
    "The server's answer stalled: it did not end within %d seconds of its last byte: %s";
// The most bytes of headers and trailers, or of framing, in KiB; the address.
inline constexpr const char* kSRemoteTooMuch =
    "The server's answer carried more than %d KiB of headers, trailers or framing: %s";
inline constexpr const char* kSRemoteTwoLengths =
    "The server's answer gave two different lengths (Content-Length): %s";
inline constexpr const char* kSRemoteCertificate =
    "The server's certificate is not trusted (%s): %s";
inline constexpr const char* kSRemoteSecure = "The secure connection failed (%s): %s";
inline constexpr const char* kSRemoteOther =
    "The archive could not be read from the server (%s): %s";
inline constexpr const char* kSRemoteCancelled = "Cancelled: %s";
inline constexpr const char* kSRemoteOtherOrigin =
    "The address was refused: the HTTP library would reach another host than it names: %s";

}  // namespace fendrel
