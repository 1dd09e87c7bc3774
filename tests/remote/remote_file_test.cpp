// Range reading against a real web server, which tests/remote/web_server.py starts and names in
// FENDREL_TEST_HTTP, FENDREL_TEST_HTTPS, FENDREL_TEST_WWW and FENDREL_TEST_SILENT.
#include "net/remote_file.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <winhttp.h>
#else
#include <curl/curl.h>
#endif

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/remote_stream.h"
#include "platform/exceptions.h"
#include "zip/records.h"

namespace fendrel {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class RemoteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env("FENDREL_TEST_HTTP").empty()) GTEST_SKIP() << "run under tests/remote/web_server.py";
  }
  // A file of size random bytes in the served folder; its bytes.
  static std::vector<std::uint8_t> Serve(const std::string& name, std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> bytes(size);
    std::mt19937 random(seed);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    const std::filesystem::path path = std::filesystem::path(Env("FENDREL_TEST_WWW")) / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::others_read | std::filesystem::perms::group_read);
    return bytes;
  }
  static std::string ErrorOf(const std::function<void()>& step) {
    try {
      step();
    } catch (const Exception& e) {
      return e.Message();
    }
    return "";
  }
};

std::vector<std::uint8_t> Bytes(const TFetchedBytes& fetched) {
  return {fetched.Data(), fetched.Data() + fetched.Size()};
}

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, const TByteRange& r) {
  return {bytes.begin() + r.start, bytes.begin() + r.start + r.length};
}

TEST_F(RemoteFileTest, RangesComeTogetherOrOneByOneAsTheServerSendsThem) {
  const std::vector<std::uint8_t> bytes = Serve("ranges.zip", 300000, 1);
  const std::vector<TByteRange> ranges{{0, 30}, {1000, 2000}, {150000, 1}, {299990, 10}};
  struct Case {
    const char* location;
    int requests;  // for the tail and the four ranges
  };
  // One range at most per request: the four ranges are asked together once, then as one range
  // that spans them.
  for (const Case& c : {Case{"/files/", 2}, Case{"/one-range/", 3}}) {
    SCOPED_TRACE(c.location);
    TTransfer transfer;
    TRemoteFile file(ParseWebAddress(Env("FENDREL_TEST_HTTP") + c.location + "ranges.zip"),
                     &transfer);
    TFetchedBytes tail;
    EXPECT_EQ(file.FetchTail(65686, tail), 300000);
    EXPECT_EQ(Bytes(tail), Slice(bytes, {300000 - 65686, 65686}));
    std::vector<TFetchedBytes> got;
    file.Fetch(ranges, got);
    ASSERT_EQ(got.size(), ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i)
      EXPECT_EQ(Bytes(got[i]), Slice(bytes, ranges[i]));
    EXPECT_EQ(transfer.requests, c.requests);
  }
}

TEST_F(RemoteFileTest, AStreamReadsWhatWasAnnouncedInFewRequests) {
  const std::vector<std::uint8_t> bytes = Serve("stream.zip", 5000000, 2);
  TTransfer transfer;
  TRemoteStream stream(ParseWebAddress(Env("FENDREL_TEST_HTTP") + "/files/stream.zip"),
                       kEndRecordSearchLength, &transfer);
  EXPECT_EQ(stream.Size(), 5000000);
  stream.WillRead({1000000, 3000000});
  std::vector<std::uint8_t> run(3000000);
  stream.Seek(1000000, TSeekOrigin::soBeginning);
  stream.ReadBuffer(run.data(), run.size());
  EXPECT_EQ(run, Slice(bytes, {1000000, 3000000}));
  EXPECT_EQ(transfer.requests, 2);
  // What the progress shows as the whole: the tail read first and the run, which is now read.
  EXPECT_GE(transfer.expected.load(), 3000000u + 65686u);
  EXPECT_LE(transfer.bytes.load(), transfer.expected.load() + 4096);
  EXPECT_GE(transfer.bytes.load() + 4096, transfer.expected.load());
  // Read again, the run costs nothing; places far apart come in one request.
  stream.Seek(1000000, TSeekOrigin::soBeginning);
  stream.ReadBuffer(run.data(), run.size());
  const std::vector<TByteRange> places{{10, 100}, {200000, 100}, {600000, 50}};
  stream.WillReadPlaces(places);
  for (const TByteRange& place : places) {
    std::vector<std::uint8_t> got(static_cast<std::size_t>(place.length));
    stream.Seek(place.start, TSeekOrigin::soBeginning);
    stream.ReadBuffer(got.data(), got.size());
    EXPECT_EQ(got, Slice(bytes, place));
  }
  EXPECT_EQ(transfer.requests, 3);
  EXPECT_LT(transfer.bytes, 3000000 + 65686 + 4096);
}

// A run longer than what is kept is read by one request a walk, in a few chunks of memory. A
// reader that waits between two reads ends the request, and the rest is asked for again.
TEST_F(RemoteFileTest, ALongRunIsStreamedOnceAWalk) {
  const std::vector<std::uint8_t> bytes = Serve("long.zip", 12000000, 5);
  const TByteRange runRange{500000, 10000000};
  TRemoteReading reading;
  reading.mostKeptRun = 1000000;
  // Longer than any wait between two reads of a loaded machine, shorter than the pause below.
  reading.mostHeld = std::chrono::seconds(2);
  TTransfer transfer;
  TRemoteStream stream(ParseWebAddress(Env("FENDREL_TEST_HTTP") + "/files/long.zip"),
                       kEndRecordSearchLength, &transfer, {}, reading);
  stream.WillRead(runRange);
  std::vector<std::uint8_t> run(static_cast<std::size_t>(runRange.length));
  const auto walk = [&](bool pause) {
    std::fill(run.begin(), run.end(), 0);
    stream.Seek(runRange.start, TSeekOrigin::soBeginning);
    for (std::size_t at = 0; at < run.size();) {
      const std::size_t piece = std::min<std::size_t>(256 * 1024, run.size() - at);
      stream.ReadBuffer(run.data() + at, piece);
      at += piece;
      if (pause && at == 256 * 1024) std::this_thread::sleep_for(std::chrono::seconds(3));
    }
    return run == Slice(bytes, runRange);
  };
  EXPECT_TRUE(walk(false));
  EXPECT_EQ(transfer.requests, 2);
  EXPECT_TRUE(walk(false));
  EXPECT_EQ(transfer.requests, 3);
  EXPECT_TRUE(walk(true));
  EXPECT_EQ(transfer.requests, 5);
  // Each walk fetched the run about once: nothing was asked for twice beyond the chunks that a
  // held request had fetched ahead.
  EXPECT_LT(transfer.bytes.load(),
            65686u + 3 * 10000000u + TStreamedRun::kChunks * TStreamedRun::kChunkBytes + 65536);
  // The file replaced under a streamed run is the same error as anywhere else.
  Serve("long.zip", 12000000, 6);
  const auto path = std::filesystem::path(Env("FENDREL_TEST_WWW")) / "long.zip";
  std::filesystem::last_write_time(path,
                                   std::filesystem::last_write_time(path) + std::chrono::hours(1));
  EXPECT_EQ(ErrorOf([&] { walk(false); }),
            "The archive changed on the server while it was being read: " +
                Env("FENDREL_TEST_HTTP") + "/files/long.zip");
}

// "scheme://host:port" of the address as the system's HTTP library itself reads it: where it
// connects.
std::string LibraryOrigin(const std::string& url) {
#ifdef _WIN32
  const std::wstring wide(url.begin(), url.end());
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = parts.dwHostNameLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(wide.c_str(), 0, 0, &parts)) return {};
  std::string host;
  for (DWORD i = 0; i < parts.dwHostNameLength; ++i)
    host += static_cast<char>(std::tolower(parts.lpszHostName[i]));
  return std::string(parts.nScheme == INTERNET_SCHEME_HTTPS ? "https://" : "http://") + host + ":" +
         std::to_string(parts.nPort);
#else
  CURLU* parsed = curl_url();
  std::string origin;
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    origin = std::string(scheme) + "://" + host + ":" + port;
    for (char& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(parsed);
  return origin;
#endif
}

// The host the credentials are bound to is the one the library reaches, by the library's own
// reading of what is asked of it; an address that names no host is asked for nowhere, and its
// user info reaches nobody.
TEST_F(RemoteFileTest, CredentialsGoOnlyWhereTheLibraryConnects) {
  for (const char* typed : {"http://u:p@example.org/a.zip", "HTTPS://u:p@Example.ORG/a.zip",
                            "https://u:p@c@host:8443/a.zip", "http://u@[::1]:8080/a.zip",
                            "http://host:/a.zip", "https://u:p%23%2F@host/d/@scope/a.zip?x=1#top",
                            "http://u:p@b\xC3\xBC"
                            "cher.invalid/a.zip"}) {
    SCOPED_TRACE(typed);
    const TWebAddress address = ParseWebAddress(typed);
    ASSERT_TRUE(address.fault.empty()) << address.fault;
#ifdef _WIN32
    // Wine's WinHTTP cracks an IPv6 literal as the host "[": the connection refuses to go there
    // (AnIpv6LiteralIsReached).
    if (address.origin.find('[') != std::string::npos &&
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
      continue;
#endif
    EXPECT_EQ(LibraryOrigin(address.request), address.origin);
  }
  const std::string web = Env("FENDREL_TEST_HTTP");
  const std::string hostAndPort = web.substr(web.find("://") + 3);
  for (const std::string& typed : {"http://user:SECRET@/" + hostAndPort + "/files/a.zip",
                                   "http:///" + hostAndPort + "/files/a.zip"}) {
    const std::string error = ErrorOf(
        [&] { TRemoteStream stream(ParseWebAddress(typed), kEndRecordSearchLength, nullptr); });
    EXPECT_EQ(error, "The address cannot be read, as it names no host: http:///" + hostAndPort +
                         "/files/a.zip");
  }
}

// An IPv6 literal is asked of its host without the brackets, which are the address's own.
TEST_F(RemoteFileTest, AnIpv6LiteralIsReached) {
  if (Env("FENDREL_TEST_HTTP6").empty()) GTEST_SKIP() << "no IPv6 loopback on this machine";
  const std::vector<std::uint8_t> bytes = Serve("six.zip", 100000, 7);
  const std::string address = Env("FENDREL_TEST_HTTP6") + "/files/six.zip";
#ifdef _WIN32
  // Wine's WinHTTP cracks "[::1]:PORT" as the host "[" and port 0, which is refused as another
  // host than the address names, and resolves a literal as IPv4 only: it never reaches ::1.
  // Windows' connects to it.
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) {
    const std::string error = ErrorOf(
        [&] { TRemoteStream stream(ParseWebAddress(address), kEndRecordSearchLength, nullptr); });
    if (error.rfind("The server's name could not be resolved", 0) == 0 ||
        error.rfind("The address was refused: the HTTP library would reach another host", 0) == 0)
      GTEST_SKIP() << error;
  }
#endif
  TRemoteStream stream(ParseWebAddress(address), kEndRecordSearchLength, nullptr);
  EXPECT_EQ(stream.Size(), 100000);
  std::vector<std::uint8_t> first(1000);
  stream.ReadBuffer(first.data(), first.size());
  EXPECT_EQ(first, Slice(bytes, {0, 1000}));
}

TEST_F(RemoteFileTest, AFileReplacedBetweenTwoRequestsIsAnError) {
  const std::string address = Env("FENDREL_TEST_HTTP") + "/files/replaced.zip";
  for (const std::vector<TByteRange>& ranges :
       {std::vector<TByteRange>{{0, 10}}, std::vector<TByteRange>{{0, 10}, {50000, 10}}}) {
    Serve("replaced.zip", 100000, 3);
    TRemoteFile file(ParseWebAddress(address), nullptr);
    TFetchedBytes tail;
    file.FetchTail(65686, tail);
    // The same size: only the validator tells the two apart.
    Serve("replaced.zip", 100000, 4);
    const auto path = std::filesystem::path(Env("FENDREL_TEST_WWW")) / "replaced.zip";
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) + std::chrono::hours(1));
    std::vector<TFetchedBytes> got;
    EXPECT_EQ(ErrorOf([&] { file.Fetch(ranges, got); }),
              "The archive changed on the server while it was being read: " + address);
  }
}

TEST_F(RemoteFileTest, AnUntrustedCertificateIsRefused) {
  Serve("secure.zip", 1000, 5);
  const std::string address = Env("FENDREL_TEST_HTTPS") + "/files/secure.zip";
  const std::string error = ErrorOf(
      [&] { TRemoteStream stream(ParseWebAddress(address), kEndRecordSearchLength, nullptr); });
#ifdef _WIN32
  // Wine's WinHTTP tells a failed verification as a failed secure channel.
  EXPECT_TRUE(error.rfind("The server's certificate is not trusted (", 0) == 0 ||
              error.rfind("The secure connection failed (", 0) == 0)
      << error;
#else
  EXPECT_EQ(error.rfind("The server's certificate is not trusted (", 0), 0u) << error;
#endif
  EXPECT_NE(error.find("): " + address), std::string::npos) << error;
}

// Credentials from the file NETRC names open what needs them, with nothing in the address.
TEST_F(RemoteFileTest, NetrcCredentialsOpenAPrivateFile) {
  Serve("private.zip", 1000, 8);
  const std::string web = Env("FENDREL_TEST_HTTP");
  const std::string host = web.substr(7, web.rfind(':') - 7);
  const auto netrc = std::filesystem::path(Env("FENDREL_TEST_WWW")).parent_path() / "netrc";
  std::ofstream(netrc) << "machine " << host << " login reader password \"p@ss:word\"\n";
  const std::string address = web + "/private/private.zip";
  const std::string refused = ErrorOf(
      [&] { TRemoteStream stream(ParseWebAddress(address), kEndRecordSearchLength, nullptr); });
  EXPECT_EQ(refused, "The server answered 401 Unauthorized: " + address);
#ifdef _WIN32
  _putenv_s("NETRC", netrc.string().c_str());
#else
  setenv("NETRC", netrc.c_str(), 1);
#endif
  TRemoteStream stream(ParseWebAddress(address), kEndRecordSearchLength, nullptr);
  EXPECT_EQ(stream.Size(), 1000);
#ifdef _WIN32
  _putenv_s("NETRC", "");
#else
  unsetenv("NETRC");
#endif
}

// TLS 1.0 and 1.1 are refused by both builds, before the certificate is looked at.
TEST_F(RemoteFileTest, TlsBelowOnePointTwoIsRefused) {
  const std::string address = Env("FENDREL_TEST_TLS10") + "/files/old.zip";
  const std::string error = ErrorOf(
      [&] { TRemoteStream stream(ParseWebAddress(address), kEndRecordSearchLength, nullptr); });
  EXPECT_EQ(error.rfind("The secure connection failed (", 0), 0u) << error;
  EXPECT_TRUE(error.ends_with("): " + address)) << error;
}

// A server whose connections are never made, and one that accepts and never answers: each is
// given up after its own limit (the stall window's, or the headers' deadline when it is the
// shorter), which the message names.
TEST_F(RemoteFileTest, NoConnectionAndNoAnswerAreGivenUpAfterTheirLimits) {
  struct Case {
    const char* server;
    int THttpLimits::*limit;
    const char* message;
  };
  const Case cases[] = {
      {"FENDREL_TEST_FULL", &THttpLimits::connectSeconds,
       "Connecting to the server timed out after 1 seconds ("},
      {"FENDREL_TEST_SILENT", &THttpLimits::stallSeconds,
       "The server sent nothing for 1 seconds ("},
      {"FENDREL_TEST_SILENT", &THttpLimits::headSeconds,
       "The server's answer stalled: its status line and headers were not in within 1 seconds: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    const std::string address = Env(c.server) + "/a.zip";
    THttpLimits limits;
    limits.*c.limit = 1;
    const auto start = std::chrono::steady_clock::now();
    const std::string error = ErrorOf([&] {
      TRemoteStream stream(ParseWebAddress(address), kEndRecordSearchLength, nullptr, limits);
    });
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_TRUE(error.ends_with(": " + address)) << error;
    // The limit of a second, and a margin for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1 + 9));
  }
}

TEST_F(RemoteFileTest, CancelEndsATransferThatWaitsOnTheServer) {
  const std::string address = Env("FENDREL_TEST_SILENT") + "/a.zip";
  // Far from the stall's limit: only Cancel ends the wait this soon.
  THttpLimits limits;
  TTransfer transfer;
  std::jthread cancel([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    transfer.cancelled = true;
  });
  bool cancelled = false;
  const auto cancelStart = std::chrono::steady_clock::now();
  try {
    TRemoteStream stream(ParseWebAddress(address), kEndRecordSearchLength, &transfer, limits);
  } catch (const ECancelled& e) {
    cancelled = true;
    EXPECT_EQ(e.Message(), "Cancelled: " + address);
  }
  EXPECT_TRUE(cancelled);
  // Cancel ends a transfer within a second of the 0.3 s; then a margin for a busy machine, far
  // below the stall's and the headers' limits that would end it otherwise.
  EXPECT_LT(std::chrono::steady_clock::now() - cancelStart,
            std::chrono::milliseconds(300 + 1000 + 4000));
}

}  // namespace
}  // namespace fendrel
