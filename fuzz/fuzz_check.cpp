// Feeds arbitrary bytes to the archive check, deep and fast. Only the reader's documented
// failures may come out; a crash, a leak, a hang or time that grows faster than the input
// (overlapping entries, end records by the thousand) is a finding.
#include <cstdint>
#include <string>

#include "check/archive_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/exceptions.h"
#include "zip/zip_error.h"

namespace {

class TCount : public fendrel::TFindingSink {
 public:
  void Finding(const fendrel::TFinding& finding) override { size += finding.message.size(); }
  std::size_t size = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string* path = fendrel::fuzz::WriteInput(data, size, "fendrel-fuzz-check-");
  if (!path) return 0;
  for (const bool deep : {true, false}) {
    fendrel::TCheckOptions options;
    options.deep = deep;
    TCount sink;
    try {
      fendrel::CheckArchive(*path, options, sink);
    } catch (const fendrel::EZipError&) {
    } catch (const fendrel::EReadError&) {
    }
  }
  return 0;
}
