#include "zip/legacy_names.h"

#include <algorithm>

#include "platform/utf.h"
#include "zip/code_pages.h"
#include "zip/name_code_page.h"

namespace fendrel {
namespace {

// The code page is chosen from the first names only, so that a million of them cost no more
// to choose for than a few thousand.
constexpr std::size_t kMostSampleNames = 512;
constexpr std::size_t kMostSampleBytes = 64 * 1024;

}  // namespace

void TLegacyNames::Start(int setting, int userCodePage) {
  setting_ = setting;
  userCodePage_ = userCodePage;
  noted_.clear();
  withBackslash_.clear();
  allUtf8_ = true;
  codePage_ = kCodePageUtf8;
  rival_ = 0;
}

void TLegacyNames::NoteBeyondAscii(int index, std::string_view stored) {
  noted_.push_back(index);
  if (allUtf8_ && !IsWellFormedUtf8(stored)) allUtf8_ = false;
  if (stored.find('\\') != std::string_view::npos) withBackslash_.emplace_back(index, stored);
}

std::string_view TLegacyNames::Stored(const TFullZipFileEntries& entries, std::size_t at) const {
  const int index = noted_[at];
  const auto saved =
      std::lower_bound(withBackslash_.begin(), withBackslash_.end(), index,
                       [](const std::pair<int, std::string>& s, int i) { return s.first < i; });
  if (saved != withBackslash_.end() && saved->first == index) return saved->second;
  return entries[index].ArchiveFileName();
}

void TLegacyNames::Finish(TFullZipFileEntries& entries) {
  if (noted_.empty() || setting_ == kCodePageUtf8) return;
  int codePage = setting_;
  if (codePage == 0) {
    if (allUtf8_) return;
    std::vector<std::string_view> sample;
    std::size_t bytes = 0;
    for (std::size_t at = 0;
         at < noted_.size() && sample.size() < kMostSampleNames && bytes < kMostSampleBytes; ++at) {
      sample.push_back(Stored(entries, at));
      bytes += sample.back().size();
    }
    const TCodePageChoice choice = ChooseCodePage(sample, userCodePage_);
    codePage = choice.codePage;
    rival_ = choice.rival;
  }
  const TCodePageTable* table = TCodePageTable::For(codePage);
  if (!table) return;
  codePage_ = codePage;
  std::string decoded;
  for (std::size_t at = 0; at < noted_.size(); ++at) {
    TFullZipFileEntry& entry = entries[noted_[at]];
    const std::string_view stored = Stored(entries, at);
    decoded.clear();
    if (entry.HasUTF8ArchiveFileName())
      decoded = entry.UTF8ArchiveFileName();
    else
      table->AppendDecoded(decoded, stored);
    entry.SetNameReadInCodePage(decoded, stored);
  }
}

}  // namespace fendrel
