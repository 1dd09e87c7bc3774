// Feeds arbitrary bytes to the archive check, deep or fast. Only the reader's documented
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
#include "names/code_pages.h"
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
std::optional<std::string> ExaminationError(const std::uint8_t* data, std::size_t size) {
  fendrel::TMemoryStream stream = fendrel::fuzz::InputStream(data, size);
  fendrel::TUnZipper reader;
  reader.SetFileName(fendrel::fuzz::kInputName);
  // The code page's choice raises nothing: the listing's error is the same without it.
  reader.SetCodePage(fendrel::kCodePageUtf8);
  try {
    reader.Examine(stream);
  } catch (const fendrel::Exception& e) {
    return e.Message();
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<std::string> listing = ExaminationError(data, size);
  {
    // Deep for one input, fast for the next one the mutations make of it, and the names read
    // as UTF-8 or in a fixed single- or double-byte page: each is fuzzed at the speed of one.
    // The choice of a page from the names, most of an examination's time, is fuzz_examine's.
    constexpr int kPages[] = {fendrel::kCodePageUtf8, 437, 932};
    fendrel::TCheckOptions options;
    options.deep = size % 2 == 0;
    options.codePage = kPages[(size / 2) % 3];
    TCount sink;
    std::optional<std::string> check;
    try {
      fendrel::TMemoryStream stream = fendrel::fuzz::InputStream(data, size);
      fendrel::CheckArchive(stream, fendrel::fuzz::kInputName, options, sink);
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
