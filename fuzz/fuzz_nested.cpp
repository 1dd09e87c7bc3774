// Lists arbitrary bytes with the archives inside stored entries read where they lie. Only the
// documented failures may come out of the outer archive; an inner one's failure is told and the
// rest listed; no line is deeper than the nesting's bound; and the outer archive's own entries
// are the plain listing's, in its order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "listing/inner_archives.h"
#include "listing/listing.h"
#include "names/code_pages.h"
#include "platform/exceptions.h"

namespace {

// The outer entries' names, and the deepest chain seen.
class TSeen : public fendrel::TListingSink {
 public:
  bool Entry(std::string_view, int, const fendrel::TFullZipFileEntry& entry) override {
    if (Within().size() > static_cast<std::size_t>(fendrel::kMostNestingLevels)) std::abort();
    if (Within().empty()) outer.emplace_back(entry.ArchiveFileName());
    return true;
  }
  bool Total(std::string_view, int, std::string_view) override { return true; }
  std::vector<std::string> outer;
};

std::vector<std::string> Listed(const std::uint8_t* data, std::size_t size,
                                fendrel::TNesting nesting) {
  fendrel::TMemoryStream stream = fendrel::fuzz::InputStream(data, size);
  TSeen seen;
  fendrel::TListingTotal total;
  try {
    fendrel::ListStream(stream, fendrel::fuzz::kInputName, seen, fendrel::kCodePageUtf8, nesting,
                        total);
  } catch (const fendrel::ERemoteError&) {
    std::abort();  // no server here
  } catch (const fendrel::Exception& e) {
    if (!seen.outer.empty() && nesting == fendrel::TNesting::kNone) std::abort();
    return {"\x01", e.Message()};
  }
  return seen.outer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (Listed(data, size, fendrel::TNesting::kInnerArchives) !=
      Listed(data, size, fendrel::TNesting::kNone))
    std::abort();
  return 0;
}
