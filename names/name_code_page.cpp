#include "names/name_code_page.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "names/code_pages.h"
#include "names/name_language.h"
#include "names/name_letters.h"
#include "text/code_page_facts.h"
#include "text/utf.h"

namespace fendrel {
namespace {

constexpr double kOut = -1000;
// Scores within this much of the best count as a near-tie, settled by the user's code page.
constexpr double kNearTie = 0.35;
// A reading is plausible when its characters are mostly everyday letters.
constexpr double kPlausible = 2.0;
constexpr double kRivalDistance = 1.0;
// What the letter pairs of the page's languages weigh beside the letters themselves.
constexpr double kLanguageWeight = 1.5;
// An ideograph of the page's first level that is not among the everyday ones.
constexpr double kFirstLevelIdeograph = 3;
// A character of the extensions that GBK, Unified Hangul Code and Shift JIS's vendors added to
// their national sets for completeness: rare characters that few names have, and what a few
// accented Latin letters read as double bytes often give.
constexpr double kExtensionCharacter = -1;
// What an ideograph or syllable weighs at most in a word whose other letters are Latin, when
// the word holds only one or two of them: the pairs of a few accented Latin bytes make such
// words ("catal孓"), and a reading of those bytes as Latin letters should win where it has one.
constexpr double kFewInLatinWord = 0.5;
constexpr std::size_t kFewIdeographs = 2;
// A kana in a Chinese or Korean page, whose character sets hold them for writing Japanese.
constexpr double kKanaOutsideJapanese = 3;
// What each capital of a word of capitals costs in a page DOS did not write names in.
constexpr double kCapitalsOutsideDos = 0.3;
// What the writers' systems weigh at most, when all the names come from one.
constexpr double kHostWeight = 0.3;

struct TExemplars {
  std::initializer_list<int> codePages;
  const char* letters;
};

// Unicode CLDR's everyday letters of each code page's languages.
constexpr TExemplars kExemplars[] = {
#include "names/name_exemplars.inc"
};

struct TPageLetters {
  std::vector<char32_t> everyday;  // of the page's languages
  // The first level of ideographs of an East Asian page, beyond the everyday ones.
  std::vector<char32_t> firstLevel;
  // The characters of the page's extensions beyond its national set, a bit for each character
  // of the Basic Multilingual Plane (which holds them all); empty for the other pages.
  std::vector<std::uint64_t> extension;
  bool Everyday(char32_t c) const {
    return std::binary_search(everyday.begin(), everyday.end(), c);
  }
  bool FirstLevel(char32_t c) const {
    return std::binary_search(firstLevel.begin(), firstLevel.end(), c);
  }
  bool Extension(char32_t c) const {
    return c < 0x10000 && !extension.empty() && ((extension[c >> 6] >> (c & 63)) & 1);
  }
};

// The bytes of the East Asian pages' first level of ideographs, the few thousand that their
// character sets put first for frequent use: every pair with a lead byte from leadLow to
// leadHigh and a trail byte from trailLow.
struct TFirstLevel {
  int codePage;
  int leadLow;
  int leadHigh;
  int trailLow;
};
constexpr TFirstLevel kFirstLevels[] = {
    {932, 0x88, 0x98, 0x40},    // JIS X 0208's first level, in Shift JIS
    {20932, 0xB0, 0xCF, 0xA1},  // the same, in EUC-JP
    {936, 0xB0, 0xD7, 0xA1},    // GB 2312's first level, in GBK
    {950, 0xA4, 0xC6, 0x40},    // Big5's frequent characters
};

std::vector<char32_t> FirstLevelOf(int codePage) {
  std::vector<char32_t> letters;
  const auto level = std::find_if(std::begin(kFirstLevels), std::end(kFirstLevels),
                                  [&](const TFirstLevel& l) { return l.codePage == codePage; });
  const TCodePageTable* table = TCodePageTable::For(codePage);
  if (level == std::end(kFirstLevels) || !table) return letters;
  for (int lead = level->leadLow; lead <= level->leadHigh; ++lead)
    for (int trail = level->trailLow; trail <= 0xFE; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      std::size_t i = 0;
      const char32_t c = table->Next(std::string_view(pair, 2), i);
      if (i == 2 && ScriptOf(c) == TScript::kCjk) letters.push_back(c);
    }
  std::sort(letters.begin(), letters.end());
  return letters;
}

// Where a double-byte page's extensions lie: GBK's and Unified Hangul Code's pairs with a trail
// byte below 0xA1, which GB 2312 and KS X 1001 never use; in Shift JIS, NEC's and IBM's rows.
bool InExtension(int codePage, int lead, int trail) {
  switch (codePage) {
    case 936:
    case 949:
      return trail < 0xA1;
    case 932:
      return (lead >= 0xED && lead <= 0xEE) || (lead >= 0xFA && lead <= 0xFC);
    default:
      return false;
  }
}

std::vector<std::uint64_t> ExtensionOf(int codePage) {
  std::vector<std::uint64_t> letters;
  const TCodePageTable* table = TCodePageTable::For(codePage);
  const TCodePageFacts* facts = FactsOfCodePage(codePage);
  if (!table || !facts || !facts->doubleByte) return letters;
  letters.resize(0x10000 / 64);
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (!InExtension(codePage, lead, trail)) continue;
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      std::size_t i = 0;
      const char32_t c = table->Next(std::string_view(pair, 2), i);
      if (i == 2 && c < 0x10000 && ScriptOf(c) != TScript::kNone)
        letters[c >> 6] |= std::uint64_t{1} << (c & 63);
    }
  return letters;
}

// The letters of one code page's languages, sorted, for a binary search.
const TPageLetters& LettersOf(int codePage) {
  static std::mutex guard;
  static std::map<int, TPageLetters> sets;
  const std::lock_guard<std::mutex> lock(guard);
  auto [at, made] = sets.try_emplace(codePage);
  if (made) {
    std::vector<char32_t>& everyday = at->second.everyday;
    for (const TExemplars& group : kExemplars) {
      if (std::find(group.codePages.begin(), group.codePages.end(), codePage) ==
          group.codePages.end())
        continue;
      const std::string_view letters = group.letters;
      for (std::size_t i = 0; i < letters.size();) everyday.push_back(NextCodePoint(letters, i));
    }
    std::sort(everyday.begin(), everyday.end());
    at->second.firstLevel = FirstLevelOf(codePage);
    at->second.extension = ExtensionOf(codePage);
  }
  return at->second;
}

TScript ScriptOfPage(int codePage) {
  const TCodePageFacts* page = FactsOfCodePage(codePage);
  return page ? page->script : TScript::kNone;
}

// How much a character beyond ASCII speaks for a code page that gave it.
// own: the script of the page that gave the character.
double CharacterScore(char32_t c, TScript own, const TPageLetters& letters) {
  const bool cjkPage = own == TScript::kCjk || own == TScript::kHangul;
  // An everyday ideograph or syllable is a few thousand among tens of thousands that a pair
  // of bytes can give, far stronger evidence than one letter of an alphabet.
  if (letters.Everyday(c)) return cjkPage ? 4 : 3;
  // Of the others, the ones the page's character set itself puts first, for frequent use.
  if (letters.FirstLevel(c)) return kFirstLevelIdeograph;
  if (letters.Extension(c)) return kExtensionCharacter;
  const TScript script = ScriptOf(c);
  if (script != TScript::kNone) {
    if (script == own || (own == TScript::kHangul && script == TScript::kCjk)) {
      // Half-width katakana: old Japanese DOS names have them, but seldom.
      if (Between(c, 0xFF66, 0xFF9F)) return 0.5;
      // The Chinese and Korean character sets have kana for writing Japanese, which their
      // users' names do now and then.
      if (Between(c, 0x3041, 0x30FA)) return kKanaOutsideJapanese;
      return 1;
    }
    return -1;
  }
  // Full-width forms and the ideographic punctuation belong to names in East Asian pages.
  if (cjkPage && (Between(c, 0x3000, 0x303F) || Between(c, 0xFF01, 0xFF5E))) return 1;
  if (Between(c, 0xE000, 0xF8FF)) return -4;
  // Box drawing is for screens, not names: a reading with it is all but out while another
  // reads the names without it.
  if (Between(c, 0x2500, 0x25FF)) return -8;
  return -2;
}

// The frequent and the rare letters of the alphabets whose capitals other pages share at the
// same bytes, after the published letter frequencies of each language.
struct TLetterFrequency {
  int codePage;
  std::u32string_view frequent;
  std::u32string_view rare;
};
constexpr TLetterFrequency kLetterFrequencies[] = {
    {866, U"оеаинтсрвлОЕАИНТСРВЛ", U"ъщфцэжЪЩФЦЭЖ"},
    {855, U"оеаинтсрвлјОЕАИНТСРВЛЈ", U"ъщфцэжЪЩФЦЭЖ"},
    {737, U"αοιετσνηυρςάέίόΑΟΙΕΤΣΝΗΥΡ", U"ψξζβΨΞΖΒ"},
    {862, U"יוהמלארבתנ", U"טזגץף"},
    {720, U"اليمونهرتب", U"ظغذثض"},
    {874, U"านรอกงมยลวเิีั่้", U"ฃฅฆฌฎฏฐฑฒฬฦฤฯ๏๚๛"},
};

double FrequencyScore(char32_t c, int codePage) {
  for (const TLetterFrequency& letters : kLetterFrequencies) {
    if (letters.codePage != codePage) continue;
    if (letters.frequent.find(c) != std::u32string_view::npos) return 0.5;
    if (letters.rare.find(c) != std::u32string_view::npos) return -1;
  }
  return 0;
}

// The sign of no currency in particular, U+00A4, is not among them: no one writes it in a name,
// and 1252 has it where the DOS pages have ñ.
bool IsCurrency(char32_t c) {
  return Between(c, 0x20A0, 0x20CF) || Between(c, 0xA2, 0xA3) || c == 0xA5;
}

double ScoreUnder(std::span<const std::string_view> names, const TCodePageTable& table) {
  const int codePage = table.CodePage();
  const TPageLetters& letters = LettersOf(codePage);
  TLanguageJudge language(codePage);
  const TScript own = ScriptOfPage(codePage);
  const bool cjkPage = own == TScript::kCjk || own == TScript::kHangul;
  const TCodePageFacts* facts = FactsOfCodePage(codePage);
  const bool dosPage = facts && facts->family == TPageFamily::kOem;
  double total = 0;
  std::size_t characters = 0;
  std::u32string text;
  for (const std::string_view name : names) {
    text.clear();
    for (std::size_t i = 0; i < name.size();) {
      const char32_t c = table.Next(name, i);
      if (c == kNoCharacter) return kOut;
      text += c;
    }
    double score = 0;
    std::size_t counted = 0;
    TScript nameScript = TScript::kNone;
    bool mixedName = false;
    for (std::size_t start = 0; start < text.size();) {
      if (!IsLetter(text[start])) {
        const char32_t c = text[start++];
        if (c < 0x80) continue;
        // A price stands beside digits or a space, not between two letters ("catal₪n").
        const bool inWord =
            start >= 2 && start < text.size() && IsLetter(text[start - 2]) && IsLetter(text[start]);
        score += IsCurrency(c) && !inWord ? 1 : CharacterScore(c, own, letters);
        ++counted;
        continue;
      }
      // One word: a run of letters, which must be of one script, with no capital after a
      // small letter ("фАйЛ" is no reading of a name).
      // Nor small letters after two capitals ("ННкг").
      std::size_t end = start;
      bool mixedWord = false;
      bool badCase = false;
      std::size_t asciiLetters = 0;
      std::size_t ideographs = 0;
      int previousCase = 0;
      int capitals = 0;
      // In Chinese, Japanese and Korean, Latin letters inside a word are normal ("Windows版",
      // "第1回"): the script of the word is the page's, beside them.
      TScript wordScript = TScript::kNone;
      while (end < text.size() && IsLetter(text[end])) {
        const char32_t c = text[end];
        const TScript script = LetterScript(c);
        if (!(cjkPage && c < 0x80) && !IsCombiningMark(c)) {
          if (wordScript == TScript::kNone) wordScript = script;
          mixedWord = mixedWord || script != wordScript;
        }
        asciiLetters += c < 0x80;
        ideographs += script == TScript::kCjk || script == TScript::kHangul;
        const int letterCase = CaseOf(c);
        badCase = badCase || (letterCase == 1 && previousCase == -1 && c >= 0x80) ||
                  (letterCase == -1 && capitals >= 2);
        capitals = letterCase == 1 ? capitals + 1 : 0;
        previousCase = letterCase;
        ++end;
      }
      // Latin words are spelt with ASCII letters beside the accented ones: a run of accented
      // letters alone is a name that lists them ("öüäÖÄß"), whatever their case.
      if (wordScript == TScript::kLatin && asciiLetters == 0) badCase = false;
      badCase = badCase || BreaksSpelling(std::u32string_view(text).substr(start, end - start));
      // Latin letters stand before an ideograph or after it, not inside a Latin word around it
      // ("cr確e").
      for (std::size_t i = start; cjkPage && i + 1 < end; ++i) {
        const TScript script = ScriptOf(text[i]);
        mixedWord = mixedWord || ((script == TScript::kCjk || script == TScript::kHangul) &&
                                  CaseOf(text[i + 1]) == -1 && text[i + 1] < 0x80);
      }
      // DOS wrote names in capitals, in the OEM pages; a word of capitals beyond ASCII in
      // another page is more likely another page's small letters.
      const bool capitalsOutsideDos =
          !dosPage && capitals >= 3 && static_cast<std::size_t>(capitals) == end - start;
      // One letter of an alphabet alone is seldom a word; one ideograph or syllable often is.
      const bool alone = end - start == 1 && !cjkPage;
      const bool fewInLatinWord =
          cjkPage && asciiLetters > 0 && ideographs > 0 && ideographs <= kFewIdeographs;
      for (std::size_t i = start; i < end; ++i) {
        const char32_t c = text[i];
        if (c < 0x80) continue;
        double letter = CharacterScore(c, own, letters) + FrequencyScore(c, codePage);
        if (alone) letter = std::min(letter, 0.5);
        if (fewInLatinWord) letter = std::min(letter, kFewInLatinWord);
        if (capitalsOutsideDos) letter -= kCapitalsOutsideDos;
        if (mixedWord || badCase) letter = std::min(letter, -2.0);
        const TScript script = ScriptOf(c);
        if (nameScript == TScript::kNone) nameScript = script;
        mixedName = mixedName || (script != nameScript && !IsCombiningMark(c));
        score += letter;
        ++counted;
      }
      start = end;
    }
    // A name is written in one script, beside ASCII.
    if (mixedName) score -= 2.0 * static_cast<double>(counted);
    score += kLanguageWeight * language.Score(text);
    total += score;
    characters += counted;
  }
  return characters == 0 ? 0 : total / static_cast<double>(characters);
}

bool SameReading(std::span<const std::string_view> names, const TCodePageTable& one,
                 const TCodePageTable& other) {
  return std::all_of(names.begin(), names.end(), [&](std::string_view name) {
    return one.Decoded(name) == other.Decoded(name);
  });
}

// The writers' systems weigh the families of pages, and rule none out: most names of an
// archive come from one system, whose tools write one family.
double HostWeight(const TNameHosts& hosts, int codePage) {
  const TCodePageFacts* page = FactsOfCodePage(codePage);
  const int all = hosts.dos + hosts.windows + hosts.unix;
  if (!page || all == 0) return 0;
  double weight = 0;
  switch (page->family) {
    case TPageFamily::kOem:
      weight = hosts.dos - hosts.windows - hosts.unix;
      break;
    case TPageFamily::kAnsi:
      weight = hosts.windows - hosts.dos;
      break;
    case TPageFamily::kWindows:
      weight = hosts.dos + hosts.windows - hosts.unix;
      break;
    case TPageFamily::kUnix:
      // Tools on DOS and Windows write their own system's pages, never a Unix charset; tools
      // on Unix write whatever bytes the files' names have on disk.
      weight = hosts.unix - 2 * (hosts.dos + hosts.windows);
      break;
    case TPageFamily::kEverywhere:
      // EUC-KR, GB 2312, Big5 and TIS-620 are as much at home on Unix as on Windows.
      weight = all;
      break;
  }
  return kHostWeight * weight / all;
}

// Code page 855 is IBM's DOS page for Cyrillic, and 860, 861, 863, 865 and 869 are DOS's
// national pages, which no Windows locale has as its own: few names were ever written in them,
// and their readings win only clearly.
double Seldom(int codePage) {
  constexpr int kSeldom[] = {855, 860, 861, 863, 865, 869};
  const bool seldom =
      std::find(std::begin(kSeldom), std::end(kSeldom), codePage) != std::end(kSeldom);
  return seldom ? -0.3 : 0;
}

}  // namespace

double ReadingScore(std::span<const std::string_view> names, int codePage) {
  const TCodePageTable* table = TCodePageTable::For(codePage);
  return table ? ScoreUnder(names, *table) : kOut;
}

TCodePageChoice ChooseCodePage(std::span<const std::string_view> names,
                               const TNameEvidence& evidence) {
  struct TScored {
    const TCodePageTable* table;
    double score;
  };
  const int userCodePage = evidence.userCodePage;
  const std::span<const int> candidates =
      evidence.pages.empty() ? LegacyCodePages() : evidence.pages;
  std::vector<TScored> scored;
  for (const int codePage : candidates)
    if (const TCodePageTable* table = TCodePageTable::For(codePage))
      if (const double score = ScoreUnder(names, *table); score > kOut)
        scored.push_back({table, score + HostWeight(evidence.hosts, codePage) + Seldom(codePage)});
  TCodePageChoice choice;
  if (scored.empty()) {
    // No candidate decodes every name: the user's own page shows what it can.
    choice.codePage = IsLegacyCodePage(userCodePage) ? userCodePage : 437;
    return choice;
  }
  // The best, the first of equals in the candidates' order; the user's page when it is as
  // good or nearly so.
  const TScored* best = &scored.front();
  for (const TScored& s : scored)
    if (s.score > best->score) best = &s;
  for (const TScored& s : scored)
    if (s.table->CodePage() == userCodePage && s.score >= best->score - kNearTie) best = &s;
  choice.codePage = best->table->CodePage();
  // The most plausible other reading that differs.
  const TScored* rival = nullptr;
  for (const TScored& s : scored) {
    if (&s == best || s.score < kPlausible || s.score < best->score - kRivalDistance) continue;
    if (rival && s.score <= rival->score) continue;
    if (!SameReading(names, *best->table, *s.table)) rival = &s;
  }
  if (rival && best->score >= kPlausible) choice.rival = rival->table->CodePage();
  return choice;
}

}  // namespace fendrel
