// Feeds arbitrary bytes to an examination. Only the reader's documented failures may come out;
// anything else escaping (or a crash, a leak, a hang) is a finding. The reading that keeps no
// entries must give the same names, or the same error before any entry.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/exceptions.h"
#include "zip/unzipper.h"
#include "zip/zip_error.h"

namespace {

struct TNames : fendrel::TEntryVisitor {
  bool Entry(int, const fendrel::TFullZipFileEntry& entry) override {
    names.emplace_back(entry.ArchiveFileName());
    return true;
  }
  std::vector<std::string> names;
};

// The names, or the kind of error and its message.
std::vector<std::string> Examined(const std::uint8_t* data, std::size_t size, bool each) {
  fendrel::TMemoryStream stream = fendrel::fuzz::InputStream(data, size);
  fendrel::TUnZipper reader;
  reader.SetFileName(fendrel::fuzz::kInputName);
  TNames seen;
  try {
    if (each) {
      reader.ExamineEach(stream, seen);
      return seen.names;
    }
    reader.Examine(stream);
    for (int i = 0; i < reader.Entries().Count(); ++i)
      seen.names.emplace_back(reader.Entries()[i].ArchiveFileName());
    return seen.names;
  } catch (const fendrel::EZipError& e) {
    if (!seen.names.empty()) std::abort();
    return {"\x01zip error", e.Message()};
  } catch (const fendrel::EReadError& e) {
    if (!seen.names.empty()) std::abort();
    return {"\x01read error", e.Message()};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (Examined(data, size, false) != Examined(data, size, true)) std::abort();
  return 0;
}
