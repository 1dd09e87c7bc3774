#include "zip/name_code_page.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "text/code_page_facts.h"
#include "text/utf.h"
#include "zip/code_pages.h"

namespace fendrel {
namespace {

constexpr double kOut = -1000;
// Scores within this much of the best count as a near-tie, settled by the user's code page.
constexpr double kNearTie = 0.35;
// A reading is plausible when its characters are mostly everyday letters.
constexpr double kPlausible = 2.0;
constexpr double kRivalDistance = 1.0;

struct TExemplars {
  std::initializer_list<int> codePages;
  const char* letters;
};

// Unicode CLDR's everyday letters of each code page's languages.
constexpr TExemplars kExemplars[] = {
#include "zip/name_exemplars.inc"
};

// The letters of one code page's languages, sorted, for a binary search.
const std::vector<char32_t>& ExemplarsOf(int codePage) {
  static std::mutex guard;
  static std::map<int, std::vector<char32_t>> sets;
  const std::lock_guard<std::mutex> lock(guard);
  auto [at, made] = sets.try_emplace(codePage);
  if (made) {
    for (const TExemplars& group : kExemplars) {
      if (std::find(group.codePages.begin(), group.codePages.end(), codePage) ==
          group.codePages.end())
        continue;
      const std::string_view letters = group.letters;
      for (std::size_t i = 0; i < letters.size();) at->second.push_back(NextCodePoint(letters, i));
    }
    std::sort(at->second.begin(), at->second.end());
  }
  return at->second;
}

TScript ScriptOfPage(int codePage) {
  const TCodePageFacts* page = FactsOfCodePage(codePage);
  return page ? page->script : TScript::kNone;
}

bool Between(char32_t c, char32_t low, char32_t high) {
  return c >= low && c <= high;
}

// The script of a letter; kNone for everything that is not one.
TScript ScriptOf(char32_t c) {
  if (Between(c, 0xC0, 0x24F) && c != 0xD7 && c != 0xF7) return TScript::kLatin;
  if (Between(c, 0x1E00, 0x1EFF)) return TScript::kLatin;
  if (Between(c, 0x386, 0x3FF) && c != 0x387) return TScript::kGreek;
  if (Between(c, 0x400, 0x52F)) return TScript::kCyrillic;
  if (Between(c, 0x5D0, 0x5F2)) return TScript::kHebrew;
  if (Between(c, 0x620, 0x64A) || Between(c, 0x66E, 0x6D3) || Between(c, 0xFE70, 0xFEFC))
    return TScript::kArabic;
  if (Between(c, 0xE01, 0xE4E)) return TScript::kThai;
  if (Between(c, 0x3040, 0x30FF) || Between(c, 0x3400, 0x4DBF) || Between(c, 0x4E00, 0x9FFF) ||
      Between(c, 0xF900, 0xFAFF) || Between(c, 0xFF66, 0xFF9F))
    return TScript::kCjk;
  if (Between(c, 0xAC00, 0xD7A3) || Between(c, 0x1100, 0x11FF) || Between(c, 0x3130, 0x318F))
    return TScript::kHangul;
  return TScript::kNone;
}

// The case of a letter of the scripts that have one: 1 upper, -1 lower, 0 neither.
int CaseOf(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? 1 : c >= 'a' && c <= 'z' ? -1 : 0;
  if (Between(c, 0xC0, 0xDE) && c != 0xD7) return 1;
  if (Between(c, 0xDF, 0xFF) && c != 0xF7) return -1;
  if (Between(c, 0x100, 0x137) || Between(c, 0x14A, 0x177)) return c % 2 == 0 ? 1 : -1;
  if (Between(c, 0x139, 0x148) || Between(c, 0x179, 0x17E)) return c % 2 == 1 ? 1 : -1;
  if (Between(c, 0x391, 0x3AB) || c == 0x386 || Between(c, 0x388, 0x38F)) return 1;
  if (Between(c, 0x3AC, 0x3CE)) return -1;
  if (Between(c, 0x400, 0x42F)) return 1;
  if (Between(c, 0x430, 0x45F)) return -1;
  if (Between(c, 0x460, 0x4BF)) return c % 2 == 0 ? 1 : -1;
  return 0;
}

// How much a character beyond ASCII speaks for a code page that gave it.
double CharacterScore(char32_t c, int codePage, const std::vector<char32_t>& exemplars) {
  const TScript own = ScriptOfPage(codePage);
  const bool cjkPage = own == TScript::kCjk || own == TScript::kHangul;
  // An everyday ideograph or syllable is a few thousand among tens of thousands that a pair
  // of bytes can give, far stronger evidence than one letter of an alphabet.
  if (std::binary_search(exemplars.begin(), exemplars.end(), c)) return cjkPage ? 4 : 3;
  const TScript script = ScriptOf(c);
  if (script != TScript::kNone) {
    if (script == own || (own == TScript::kHangul && script == TScript::kCjk)) {
      // Half-width katakana: old Japanese DOS names have them, but seldom.
      return Between(c, 0xFF66, 0xFF9F) ? 0.5 : 1;
    }
    return -1;
  }
  // Full-width forms and the ideographic punctuation belong to names in East Asian pages.
  if (cjkPage && (Between(c, 0x3000, 0x303F) || Between(c, 0xFF01, 0xFF5E))) return 1;
  if (Between(c, 0xE000, 0xF8FF)) return -4;
  if (Between(c, 0x2500, 0x25FF)) return -3;
  return -2;
}

bool IsLetter(char32_t c) {
  return (c < 0x80 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) || ScriptOf(c) != TScript::kNone;
}

TScript LetterScript(char32_t c) {
  return c < 0x80 ? TScript::kLatin : ScriptOf(c);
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

// Spelling that no word of the script breaks: Hebrew's final letters end a word and only end
// it; Thai's vowel and tone marks sit on a consonant, and its leading vowels stand before one;
// a Greek word carries one accent at most.
bool BreaksSpelling(std::u32string_view word) {
  constexpr std::u32string_view kHebrewFinals = U"ךםןףץ";
  constexpr std::u32string_view kHebrewNonFinals = U"כמנפצ";
  auto isThaiConsonant = [](char32_t c) { return Between(c, 0xE01, 0xE2E); };
  auto isThaiMark = [](char32_t c) {
    return c == 0xE31 || Between(c, 0xE34, 0xE3A) || Between(c, 0xE47, 0xE4E);
  };
  // Greek: a word has one accent at most.
  auto isGreekAccented = [](char32_t c) {
    return c == 0x386 || Between(c, 0x388, 0x390) || Between(c, 0x3AC, 0x3B0) ||
           Between(c, 0x3CC, 0x3CE);
  };
  int accents = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char32_t c = word[i];
    const bool last = i + 1 == word.size();
    if (isGreekAccented(c) && ++accents > 1) return true;
    if (kHebrewFinals.find(c) != std::u32string_view::npos && !last) return true;
    if (kHebrewNonFinals.find(c) != std::u32string_view::npos && last && word.size() > 1)
      return true;
    if (isThaiMark(c) && (i == 0 || !(isThaiConsonant(word[i - 1]) || isThaiMark(word[i - 1]))))
      return true;
    if (Between(c, 0xE48, 0xE4B) && i > 0 && Between(word[i - 1], 0xE48, 0xE4B)) return true;
    if (Between(c, 0xE40, 0xE44) && (last || !isThaiConsonant(word[i + 1]))) return true;
  }
  return false;
}

double FrequencyScore(char32_t c, int codePage) {
  for (const TLetterFrequency& letters : kLetterFrequencies) {
    if (letters.codePage != codePage) continue;
    if (letters.frequent.find(c) != std::u32string_view::npos) return 0.5;
    if (letters.rare.find(c) != std::u32string_view::npos) return -1;
  }
  return 0;
}

bool IsCurrency(char32_t c) {
  return Between(c, 0x20A0, 0x20CF) || Between(c, 0xA2, 0xA5);
}

double ScoreUnder(std::span<const std::string_view> names, const TCodePageTable& table) {
  const int codePage = table.CodePage();
  const std::vector<char32_t>& exemplars = ExemplarsOf(codePage);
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
        score += IsCurrency(c) ? 1 : CharacterScore(c, codePage, exemplars);
        ++counted;
        continue;
      }
      // One word: a run of letters, which must be of one script, with no capital after a
      // small letter ("фАйЛ" is no reading of a name).
      // Nor small letters after two capitals ("ННкг").
      std::size_t end = start;
      bool mixedWord = false;
      bool badCase = false;
      int previousCase = 0;
      int capitals = 0;
      while (end < text.size() && IsLetter(text[end])) {
        const char32_t c = text[end];
        mixedWord = mixedWord || LetterScript(c) != LetterScript(text[start]);
        const int letterCase = CaseOf(c);
        badCase = badCase || (letterCase == 1 && previousCase == -1 && c >= 0x80) ||
                  (letterCase == -1 && capitals >= 2);
        capitals = letterCase == 1 ? capitals + 1 : 0;
        previousCase = letterCase;
        ++end;
      }
      badCase = badCase || BreaksSpelling(std::u32string_view(text).substr(start, end - start));
      const bool alone = end - start == 1;
      for (std::size_t i = start; i < end; ++i) {
        const char32_t c = text[i];
        if (c < 0x80) continue;
        double letter = CharacterScore(c, codePage, exemplars) + FrequencyScore(c, codePage);
        if (alone) letter = std::min(letter, 0.5);
        if (mixedWord || badCase) letter = std::min(letter, -2.0);
        const TScript script = ScriptOf(c);
        if (nameScript == TScript::kNone) nameScript = script;
        mixedName = mixedName || script != nameScript;
        score += letter;
        ++counted;
      }
      start = end;
    }
    // A name is written in one script, beside ASCII.
    if (mixedName) score -= 2.0 * static_cast<double>(counted);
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

}  // namespace

TCodePageChoice ChooseCodePage(std::span<const std::string_view> names, int userCodePage) {
  struct TScored {
    const TCodePageTable* table;
    double score;
  };
  std::vector<TScored> scored;
  for (const int codePage : LegacyCodePages())
    if (const TCodePageTable* table = TCodePageTable::For(codePage))
      if (const double score = ScoreUnder(names, *table); score > kOut)
        scored.push_back({table, score});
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
