/*
 * Settles which legacy code page an archive's unflagged names were written in and renames the
 * entries by it. Start resets the state, the Note calls gather evidence while the directory is
 * walked, and Choose turns that evidence into table_. As long as table_ is null, names stay as
 * stored. Reading then goes one of two ways: Finish goes back over the noted indexes of a whole
 * collection, or ReadName takes one entry at a time after a separate call to Choose.
 */
#include "zip/legacy_names.h"

#include <algorithm>

#include "names/code_pages.h"
#include "names/name_code_page.h"
#include "text/utf.h"

namespace fendrel {
namespace {

// The code page is chosen from the first names only, so that a million of them cost no more
// to choose for than a few thousand.
constexpr std::size_t kMostSampleNames = 512;
constexpr std::size_t kMostSampleBytes = 64 * 1024;

}  // namespace

void TLegacyNames::Start(int setting, int userCodePage, bool keepEntries) {
  setting_ = setting;
  userCodePage_ = userCodePage;
  keepEntries_ = keepEntries;
  sample_.clear();
  sampleBytes_ = 0;
  hosts_ = {};
  unicodePaths_.clear();
  table_ = nullptr;
  noted_.clear();
  withBackslash_.clear();
  allUtf8_ = true;
  codePage_ = kCodePageUtf8;
  rival_ = 0;
}

void TLegacyNames::NoteBeyondAscii(int index, std::string_view stored, int host) {
  // Tested for names past the sample too: a single malformed one, however late, rules out UTF-8
  // for the whole archive.
  if (allUtf8_ && !IsWellFormedUtf8(stored)) allUtf8_ = false;
  // Both limits are tested before the name goes in, so the last one may overshoot: at 65,535 bytes
  // a 300-byte name is still taken, the next is not.
  if (sample_.size() < kMostSampleNames && sampleBytes_ < kMostSampleBytes) {
    sample_.emplace_back(stored);
    sampleBytes_ += stored.size();
    hosts_.Count(host);
  }
  if (!keepEntries_) return;
  noted_.push_back(index);
  if (stored.find('\\') != std::string_view::npos) withBackslash_.emplace_back(index, stored);
}

std::string_view TLegacyNames::Stored(const TFullZipFileEntries& entries, std::size_t at) const {
  const int index = noted_[at];
  // The binary search relies on names having been noted in ascending index order.
  const auto saved =
      std::lower_bound(withBackslash_.begin(), withBackslash_.end(), index,
                       [](const std::pair<int, std::string>& s, int i) { return s.first < i; });
  if (saved != withBackslash_.end() && saved->first == index) return saved->second;
  return entries[index].ArchiveFileName();
}

void TLegacyNames::NoteUnicodePath(std::string_view stored, std::string_view field) {
  if (WantsUnicodePath(stored)) unicodePaths_.emplace_back(stored, field);
}

std::vector<int> TLegacyNames::PagesOfUnicodePaths() const {
  std::vector<int> best;
  std::size_t mostRead = 0;
  for (const int codePage : LegacyCodePages()) {
    const TCodePageTable* table = TCodePageTable::For(codePage);
    if (!table) continue;
    const auto read = static_cast<std::size_t>(
        std::count_if(unicodePaths_.begin(), unicodePaths_.end(),
                      [&](const auto& path) { return table->Decoded(path.first) == path.second; }));
    // Ties are kept, in candidate order: pages reading 3, 5, 5 and 2 fields leave the second and
    // third.
    if (read == 0 || read < mostRead) continue;
    if (read > mostRead) best.clear();
    mostRead = read;
    best.push_back(codePage);
  }
  return best;
}

void TLegacyNames::Choose() {
  // The first name noted is always in the sample.
  if (sample_.empty() || setting_ == kCodePageUtf8) return;
  // A page set explicitly skips the UTF-8 test, so even well-formed UTF-8 names are then read in
  // it.
  int codePage = setting_;
  if (codePage == 0) {
    if (allUtf8_) return;
    const std::vector<std::string_view> sample(sample_.begin(), sample_.end());
    const std::vector<int> pages = PagesOfUnicodePaths();
    const TCodePageChoice choice = ChooseCodePage(sample, {userCodePage_, pages, hosts_});
    codePage = choice.codePage;
    rival_ = choice.rival;
  }
  table_ = TCodePageTable::For(codePage);
  // Without a table for the page, codePage_ keeps saying UTF-8, which matches names left
  // untouched.
  if (table_) codePage_ = codePage;
}

void TLegacyNames::Finish(TFullZipFileEntries& entries) {
  Choose();
  if (!table_) return;
  for (std::size_t at = 0; at < noted_.size(); ++at) Read(entries[noted_[at]], Stored(entries, at));
}

void TLegacyNames::ReadName(TFullZipFileEntry& entry, std::string_view stored) {
  if (!table_ || IsAscii(stored)) return;
  if (entry.HasUTF8ArchiveFileName()) {
    Read(entry, stored);
    return;
  }
  // The entry is given back before the next is read: its name is decoded where it is kept,
  // and what the page tells of how it shows spares the listing a look at every character.
  bool shownAsIs = false;
  entry.SetNameReadInCodePage(
      TCodePageTable::MostDecodedSize(stored.size()), stored,
      [&](char* room) { return table_->DecodeInto(room, stored, &shownAsIs); });
  // Has to follow the naming, since a new name resets this flag.
  entry.SetNameShownAsIs(shownAsIs);
}

// The text is built in decoded_ first, because stored may view the entry's present name; the
// buffer is reused from name to name.
void TLegacyNames::Read(TFullZipFileEntry& entry, std::string_view stored) {
  decoded_.clear();
  if (entry.HasUTF8ArchiveFileName())
    decoded_ = entry.UTF8ArchiveFileName();
  else
    table_->AppendDecoded(decoded_, stored);
  entry.SetNameReadInCodePage(decoded_, stored);
}

}  // namespace fendrel
