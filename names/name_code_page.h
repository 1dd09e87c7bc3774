// Which legacy code page an archive's names were written in, judged from the names alone:
// see Decisions in README.md.
#pragma once

#include <span>
#include <string_view>

namespace fendrel {

struct TCodePageChoice {
  int codePage = 0;
  // Another candidate whose reading of the names differs and is nearly as plausible; 0 when
  // there is none. For a reader elsewhere that is the same archive under other names.
  int rival = 0;
};

// The writers' systems of the names noted, by the "version made by" host of their headers.
struct TNameHosts {
  int dos = 0;      // FAT, VFAT, HPFS: DOS and Windows tools that write the OEM page
  int windows = 0;  // NTFS (10 to PKWARE, 11 to Info-ZIP)
  int unix = 0;     // Unix and macOS
  void Count(int host) {
    if (host == 0 || host == 6 || host == 14) ++dos;
    if (host == 10 || host == 11) ++windows;
    if (host == 3 || host == 19) ++unix;
  }
};

// What the choice knows besides the names.
struct TNameEvidence {
  // The user's own OEM code page: it breaks ties and near-ties.
  int userCodePage = 437;
  // The candidates under which Unicode path fields of the archive read as their stored names;
  // when there are some, the choice is among these.
  std::span<const int> pages;
  // The writers' systems weigh the families of pages.
  TNameHosts hosts;
};

// Chooses the code page for names, the archive's names without the UTF-8 flag that are not
// plain ASCII (a sample of them is enough). A code page under which a name does not decode is
// out; of the rest, the one under which the names read most like words of its languages wins:
// letters of one script, the letters its languages use every day, no box drawing or symbols.
TCodePageChoice ChooseCodePage(std::span<const std::string_view> names,
                               const TNameEvidence& evidence);

// The measure the choice compares pages by, before the writers' systems weigh in: higher for a
// reading more like words; far below zero when a name does not decode.
double ReadingScore(std::span<const std::string_view> names, int codePage);

}  // namespace fendrel
