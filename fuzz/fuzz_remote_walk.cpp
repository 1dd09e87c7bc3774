// Walks an archive's directory over a web server whose answers the fuzzer writes: the archive's
// bytes come from the input, and so does how each answer misbehaves (scripted_http.h). Only
// the documented failures may come out. A server that tells no lie gives the names the same
// archive gives from memory, and so does one that only sends its bodies in odd pieces.
//
// Input: one byte N, then N & 31 script steps, one byte of options, then the archive.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "check/archive_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scripted_http.h"
#include "names/code_pages.h"
#include "net/remote_stream.h"
#include "net/url.h"
#include "platform/exceptions.h"
#include "zip/records.h"
#include "zip/unzipper.h"

namespace {

constexpr const char* kAddress = "http://fuzz.invalid/fuzz.zip";

struct TNames : fendrel::TEntryVisitor {
  bool Entry(int, const fendrel::TFullZipFileEntry& entry) override {
    names.emplace_back(entry.ArchiveFileName());
    return true;
  }
  std::vector<std::string> names;
};

class TQuiet : public fendrel::TFindingSink {
 public:
  void Finding(const fendrel::TFinding&) override {}
};

// The names, or the error's message after a mark no name holds.
std::vector<std::string> Walked(fendrel::TStream& stream) {
  fendrel::TUnZipper reader;
  reader.SetFileName(kAddress);
  reader.SetCodePage(fendrel::kCodePageUtf8);
  TNames seen;
  try {
    reader.ExamineEach(stream, seen);
  } catch (const fendrel::Exception& e) {
    return {"\x01", e.Message()};
  }
  return seen.names;
}

bool Honest(std::span<const std::uint8_t> script) {
  for (const std::uint8_t step : script)
    if ((step & 0x0F) != 0 && (step & 0x0F) != 0x0F) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t steps = data[0] & 31;
  if (size < 2 + steps) return 0;
  const std::span<const std::uint8_t> script(data + 1, steps);
  const std::uint8_t options = data[1 + steps];
  const std::span<const std::uint8_t> file(data + 2 + steps, size - 2 - steps);
  fendrel::fuzz::ServeScripted(file, script);

  fendrel::TRemoteReading reading;
  std::size_t tail = fendrel::kEndRecordSearchLength;
  // The directory streamed, as a large one is, and a short tail: the rest of a small archive
  // is then read as a large one's is.
  if (options & 1) {
    reading.mostKeptRun = 256;
    tail = 100;
  }
  fendrel::TTransfer transfer;
  try {
    fendrel::TRemoteStream remote(fendrel::ParseWebAddress(kAddress), tail, &transfer, {}, reading);
    if (options & 2) {
      fendrel::TCheckOptions check;
      check.deep = (options & 4) != 0;
      check.codePage = fendrel::kCodePageUtf8;
      TQuiet sink;
      fendrel::CheckArchive(remote, kAddress, check, sink);
      return 0;
    }
    const std::vector<std::string> names = Walked(remote);
    if (Honest(script)) {
      fendrel::TMemoryStream local = fendrel::fuzz::InputStream(file.data(), file.size());
      if (names != Walked(local)) std::abort();
    }
  } catch (const fendrel::Exception&) {
    // A refused answer or an archive that cannot be read: each a message of its own.
  }
  return 0;
}
