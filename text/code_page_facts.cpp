#include "text/code_page_facts.h"

#include <algorithm>
#include <array>

namespace fendrel {
namespace {

constexpr std::string_view kWestern = "en de fr es pt it nl sv da nb fi is ca";
// Windows gives Western European languages 850, and English and the rest 437.
constexpr std::string_view kWesternLocales =
    "de fr es pt it nl sv da nb nn no fi is ca eu gl ga gd cy br fo lb rm oc af sq";

constexpr std::array<TCodePageFacts, 16> kPages = {{
    {437, "United States", "ibm-437", TScript::kLatin, false, kWestern, false, ""},
    {850, "Western European", "ibm-850", TScript::kLatin, false, kWestern, false, kWesternLocales},
    {858, "Western European with euro", "ibm-858", TScript::kLatin, false, kWestern, false, ""},
    {852, "Central European", "ibm-852", TScript::kLatin, false, "pl cs sk hu ro hr sl", false,
     "cs pl hu sk sl hr ro"},
    // Windows gives the Baltic languages their own page.
    {775, "Baltic", "ibm-775", TScript::kLatin, false, "lt lv et", false, "et lt lv"},
    {857, "Turkish", "ibm-857", TScript::kLatin, false, "tr", false, "tr"},
    {737, "Greek", "ibm-737", TScript::kGreek, false, "el", false, "el"},
    {855, "Cyrillic", "ibm-855", TScript::kCyrillic, false, "ru uk be bg mk sr", false, ""},
    {866, "Russian", "ibm-866", TScript::kCyrillic, false, "ru uk be bg mk sr", false,
     "ru uk be bg mk"},
    {862, "Hebrew", "ibm-862", TScript::kHebrew, false, "he", false, "he iw"},
    {720, "Arabic", "ibm-720", TScript::kArabic, false, "ar", false, "ar"},
    // ICU's IBM tables for the OEM pages map the bytes below 0x80 as Windows does, but for
    // three controls, which no caller asks about; for these its Windows tables are Windows'.
    {874, "Thai", "windows-874", TScript::kThai, false, "th", false, "th"},
    {932, "Japanese", "windows-932", TScript::kCjk, true, "ja", false, "ja"},
    {936, "Simplified Chinese", "windows-936", TScript::kCjk, true, "zh", false, "zh"},
    {949, "Korean", "windows-949", TScript::kHangul, true, "", true, "ko"},
    {950, "Traditional Chinese", "windows-950", TScript::kCjk, true, "zh_Hant", false,
     "zh_TW zh_HK"},
}};

}  // namespace

std::span<const TCodePageFacts> CodePageFacts() {
  return kPages;
}

const TCodePageFacts* FactsOfCodePage(int number) {
  const auto at = std::find_if(kPages.begin(), kPages.end(), [number](const TCodePageFacts& page) {
    return page.number == number;
  });
  return at == kPages.end() ? nullptr : &*at;
}

}  // namespace fendrel
