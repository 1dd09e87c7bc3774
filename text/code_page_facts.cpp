#include "text/code_page_facts.h"

#include <algorithm>
#include <array>

namespace fendrel {
namespace {

// These languages supply the letters a reading is scored by; they don't say whose page it is.
// English is here but not in kWesternLocales, since its locales fall to 437. Rows 437, 850, 858
// and 1252 all use this list.
constexpr std::string_view kWestern = "en de fr es pt it nl sv da nb fi is ca";
constexpr std::string_view kCentral = "pl cs sk hu ro hr sl";
constexpr std::string_view kBaltic = "lt lv et";
// Shared by 855, 866 and 1251; the two KOI8 rows carry shorter lists of their own.
constexpr std::string_view kCyrillic = "ru uk be bg mk sr";
// Windows gives Western European languages 850, and English and the rest 437.
constexpr std::string_view kWesternLocales =
    "de fr es pt it nl sv da nb nn no fi is ca eu gl ga gd cy br fo lb rm oc af sq";

constexpr std::array<TCodePageFacts, 33> kPages = {{
    {437, "United States", "ibm-437", TScript::kLatin, false, kWestern, false, "",
     TPageFamily::kOem},
    {850, "Western European", "ibm-850", TScript::kLatin, false, kWestern, false, kWesternLocales,
     TPageFamily::kOem},
    {858, "Western European with euro", "ibm-858", TScript::kLatin, false, kWestern, false, "",
     TPageFamily::kOem},
    {852, "Central European", "ibm-852", TScript::kLatin, false, kCentral, false,
     "cs pl hu sk sl hr ro", TPageFamily::kOem},
    // Windows gives the Baltic languages their own page.
    {775, "Baltic", "ibm-775", TScript::kLatin, false, kBaltic, false, "et lt lv",
     TPageFamily::kOem},
    {857, "Turkish", "ibm-857", TScript::kLatin, false, "tr", false, "tr", TPageFamily::kOem},
    {737, "Greek", "ibm-737", TScript::kGreek, false, "el", false, "el", TPageFamily::kOem},
    {855, "Cyrillic", "ibm-855", TScript::kCyrillic, false, kCyrillic, false, "",
     TPageFamily::kOem},
    {866, "Russian", "ibm-866", TScript::kCyrillic, false, kCyrillic, false, "ru uk be bg mk",
     TPageFamily::kOem},
    {862, "Hebrew", "ibm-862", TScript::kHebrew, false, "he", false, "he iw", TPageFamily::kOem},
    {720, "Arabic", "ibm-720", TScript::kArabic, false, "ar", false, "ar", TPageFamily::kOem},
    // ICU's IBM tables for the OEM pages map the bytes below 0x80 as Windows does, but for
    // three controls, which no caller asks about; for these its Windows tables are Windows'.
    {874, "Thai", "windows-874", TScript::kThai, false, "th", false, "th",
     TPageFamily::kEverywhere},
    {932, "Japanese", "windows-932", TScript::kCjk, true, "ja", false, "ja", TPageFamily::kWindows},
    {936, "Simplified Chinese", "windows-936", TScript::kCjk, true, "zh", false, "zh",
     TPageFamily::kEverywhere},
    {949, "Korean", "windows-949", TScript::kHangul, true, "", true, "ko",
     TPageFamily::kEverywhere},
    {950, "Traditional Chinese", "windows-950", TScript::kCjk, true, "zh_Hant", false,
     "zh_TW zh_HK", TPageFamily::kEverywhere},
    // Windows' ANSI pages: no locale has one as its OEM page.
    {1250, "Central European Windows", "windows-1250", TScript::kLatin, false, kCentral, false, "",
     TPageFamily::kAnsi},
    {1251, "Cyrillic Windows", "windows-1251", TScript::kCyrillic, false, kCyrillic, false, "",
     TPageFamily::kAnsi},
    {1252, "Western European Windows", "windows-1252", TScript::kLatin, false, kWestern, false, "",
     TPageFamily::kAnsi},
    {1253, "Greek Windows", "windows-1253", TScript::kGreek, false, "el", false, "",
     TPageFamily::kAnsi},
    {1254, "Turkish Windows", "windows-1254", TScript::kLatin, false, "tr", false, "",
     TPageFamily::kAnsi},
    {1255, "Hebrew Windows", "windows-1255", TScript::kHebrew, false, "he", false, "",
     TPageFamily::kAnsi},
    {1256, "Arabic Windows", "windows-1256", TScript::kArabic, false, "ar fa", false, "",
     TPageFamily::kAnsi},
    {1257, "Baltic Windows", "windows-1257", TScript::kLatin, false, kBaltic, false, "",
     TPageFamily::kAnsi},
    {1258, "Vietnamese Windows", "windows-1258", TScript::kLatin, false, "vi", false, "",
     TPageFamily::kAnsi},
    // The charsets of Unix locales that Info-ZIP on Unix stores names in.
    {20866, "Russian KOI8-R", "ibm-878", TScript::kCyrillic, false, "ru bg", false, "",
     TPageFamily::kUnix},
    {21866, "Ukrainian KOI8-U", "ibm-1168", TScript::kCyrillic, false, "uk ru be", false, "",
     TPageFamily::kUnix},
    {20932, "Japanese EUC", "ibm-33722_P120-1999", TScript::kCjk, true, "ja", false, "",
     TPageFamily::kUnix},
    // DOS's national pages, which no Windows locale has as its own: after the others, so that
    // where one reads the names as an older page does, the older page is taken.
    {865, "Nordic", "ibm-865", TScript::kLatin, false, "da nb", false, "", TPageFamily::kOem},
    {860, "Portuguese", "ibm-860", TScript::kLatin, false, "pt", false, "", TPageFamily::kOem},
    {863, "Canadian French", "ibm-863", TScript::kLatin, false, "fr", false, "", TPageFamily::kOem},
    {861, "Icelandic", "ibm-861", TScript::kLatin, false, "is", false, "", TPageFamily::kOem},
    {869, "Modern Greek", "ibm-869", TScript::kGreek, false, "el", false, "", TPageFamily::kOem},
}};

}  // namespace

std::span<const TCodePageFacts> CodePageFacts() {
  return kPages;
}

// Page numbers are unique in the table, so the first match is the only one: 932 gives the Japanese
// row, while 65001 runs to the end and gives null.
const TCodePageFacts* FactsOfCodePage(int number) {
  const auto at = std::find_if(kPages.begin(), kPages.end(), [number](const TCodePageFacts& page) {
    return page.number == number;
  });
  return at == kPages.end() ? nullptr : &*at;
}

}  // namespace fendrel
