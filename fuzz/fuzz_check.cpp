// Feeds arbitrary bytes to the archive check, deep and fast. Only the reader's documented
// failures may come out, with the very message the listing gives, and every finding names a
// rule. A crash, a leak, a hang or time that grows faster than the input (overlapping entries,
// end records by the thousand) is a finding.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "check/archive_check.h"
#include "check/finding_rules.h"
#include "fuzz/fuzz_input.h"
#include "platform/exceptions.h"
#include "zip/unzipper.h"
#include "zip/zip_error.h"

namespace {

class TCount : public fendrel::TFindingSink {
 public:
  void Finding(const fendrel::TFinding& finding) override {
    if (fendrel::FindingRuleIndex(finding.id) < 0) std::abort();  // a finding without a rule
    if (finding.entry < -1) std::abort();
    size += finding.message.size();
  }
  std::size_t size = 0;
};

// The message the listing's examination fails with, or nothing.
std::optional<std::string> ExaminationError(const std::string& path) {
  fendrel::TUnZipper reader;
  reader.SetFileName(path);
  try {
    reader.Examine();
  } catch (const fendrel::Exception& e) {
    return e.Message();
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string* path = fendrel::fuzz::WriteInput(data, size, "fendrel-fuzz-check-");
  if (!path) return 0;
  const std::optional<std::string> listing = ExaminationError(*path);
  for (const bool deep : {true, false}) {
    fendrel::TCheckOptions options;
    options.deep = deep;
    TCount sink;
    std::optional<std::string> check;
    try {
      fendrel::CheckArchive(*path, options, sink);
    } catch (const fendrel::EZipError& e) {
      check = e.Message();
    } catch (const fendrel::EReadError& e) {
      check = e.Message();
    }
    // The check explains a failed examination; it never changes its error.
    if (check != listing) std::abort();
  }
  return 0;
}
