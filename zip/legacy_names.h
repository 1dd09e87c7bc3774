// Names stored without the UTF-8 flag (see Decisions in README.md). While the directory is
// walked, the ones that are not plain ASCII are noted; once it is walked, all of them are read
// in one legacy code page, chosen from them together, unless every one is well-formed UTF-8
// (as Linux and macOS tools write them without the flag): those stay as they are.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "names/name_code_page.h"
#include "text/utf.h"
#include "zip/entries.h"

namespace fendrel {

class TCodePageTable;

class TLegacyNames {
 public:
  // setting: 0 to choose, kCodePageUtf8 to read every name as UTF-8 (as stored), or a legacy
  // code page to read them in; userCodePage breaks ties when choosing. keepEntries: whether
  // Finish will read the noted names of a whole collection, or each is read by ReadName once
  // the code page is chosen (then nothing grows with the number of names).
  void Start(int setting, int userCodePage, bool keepEntries = true);
  // An entry's name, as stored, whose header has no UTF-8 flag; host is the "version made by"
  // host of its header, the writer's system.
  void Note(int index, std::string_view stored, int host) {
    if (!IsAscii(stored)) NoteBeyondAscii(index, stored, host);
  }
  // Whether an accepted Unicode path field of a name so stored would still tell the choice
  // anything.
  bool WantsUnicodePath(std::string_view stored) const {
    return !IsAscii(stored) && unicodePaths_.size() < kMostUnicodePaths;
  }
  // An accepted Unicode path field of a name without the flag: the writer's code page is one
  // under which the stored bytes read as the field's text.
  void NoteUnicodePath(std::string_view stored, std::string_view field);
  // Chooses the code page from the names noted, and reads them in it; an accepted Unicode path
  // field names its entry in place of a name so read.
  void Finish(TFullZipFileEntries& entries);
  // Chooses the code page from the names noted, for ReadName.
  void Choose();
  // Reads an entry's name in the code page chosen, as Finish does, when its header has no UTF-8
  // flag: stored is the name as the header holds it.
  void ReadName(TFullZipFileEntry& entry, std::string_view stored);

  // The code page the names were read in: kCodePageUtf8 when none was read in a legacy one.
  int CodePage() const { return codePage_; }
  // Another code page whose reading is nearly as plausible and differs; 0 for none.
  int Rival() const { return rival_; }
  // Whether some name without the flag is not well-formed UTF-8.
  bool Present() const { return !allUtf8_; }

 private:
  static constexpr std::size_t kMostUnicodePaths = 64;

  void NoteBeyondAscii(int index, std::string_view stored, int host);
  // The candidates under which the most noted Unicode path fields read as their stored bytes;
  // empty when none does.
  std::vector<int> PagesOfUnicodePaths() const;
  std::string_view Stored(const TFullZipFileEntries& entries, std::size_t at) const;
  void Read(TFullZipFileEntry& entry, std::string_view stored);

  int setting_ = 0;
  int userCodePage_ = 0;
  bool keepEntries_ = true;
  // The first names noted, as stored: the code page is chosen from them.
  std::vector<std::string> sample_;
  std::size_t sampleBytes_ = 0;
  TNameHosts hosts_;
  std::vector<std::pair<std::string, std::string>> unicodePaths_;  // stored bytes, field's text
  const TCodePageTable* table_ = nullptr;  // once chosen; null when names stay as stored
  std::string decoded_;
  std::vector<int> noted_;
  // The bytes of the noted names that hold a "\": the entry's own name has "/" for it by now,
  // but in a double-byte page it may be the second byte of a character.
  std::vector<std::pair<int, std::string>> withBackslash_;
  bool allUtf8_ = true;
  int codePage_ = 0;
  int rival_ = 0;
};

}  // namespace fendrel
