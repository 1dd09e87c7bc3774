// The legacy code pages that names without the UTF-8 flag are read in, each with every fact
// the program knows of it in one row: its number, the menu's caption, ICU's name for its table,
// the script its letters are written in, whether it is double-byte, the languages whose
// everyday letters score a reading in it, and the locales Windows gives it as their OEM page.
// The reader, the code-page choice, the system's converter, the user's own page, the --help
// and manual lists, and the exemplar maker all read this table.
#pragma once

#include <span>
#include <string_view>

namespace fendrel {

enum class TScript { kNone, kLatin, kGreek, kCyrillic, kHebrew, kArabic, kThai, kCjk, kHangul };

// Who writes names in a page: DOS and Windows' OEM side (Windows' compressed folders, DOS tools,
// most archivers on Windows), Windows' ANSI side (programs that pass their own strings), Unix
// locales (Info-ZIP on Unix), Windows' both sides (Japanese, whose OEM and ANSI pages are one),
// or every system alike (Chinese, Korean and Thai, whose Unix charsets, GB 2312, EUC-KR, Big5
// and TIS-620, are the Windows pages' cores).
enum class TPageFamily { kOem, kAnsi, kUnix, kWindows, kEverywhere };

struct TCodePageFacts {
  int number;
  std::string_view caption;  // "Japanese", "Western European"
  std::string_view icuName;  // "ibm-437", "windows-932"
  TScript script;
  bool doubleByte;
  // CLDR locales whose exemplar letters are this page's everyday letters ("en de fr ...").
  std::string_view exemplarLocales;
  // Instead of exemplar letters, every Hangul syllable the page itself encodes (KS X 1001).
  bool exemplarsFromPage;
  // The languages (and "zh_TW"-style language and territory) of the locales that Windows gives
  // this page as their OEM code page. 437 takes every locale that no page names.
  std::string_view ownLocales;
  TPageFamily family;
};

// In the order a tie between identical readings is settled in.
std::span<const TCodePageFacts> CodePageFacts();
// Null for a page that is none of them.
const TCodePageFacts* FactsOfCodePage(int number);

}  // namespace fendrel
