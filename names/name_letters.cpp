/*
 * Classifies letters by code point for scoring a name's readings: their case, script and small
 * form, and whether a word breaks spelling habits of Hebrew, Thai, Greek or Arabic. ScoreUnder
 * walks a run of letters with CaseOf and LetterScript, then hands the run to BreaksSpelling;
 * TLanguageJudge::Score lowers letters with SmallLetter before their pairs are looked up. The
 * functions share no state.
 */
#include "names/name_letters.h"

namespace fendrel {

// Gives 1 for a capital, -1 for a small letter and 0 otherwise; ScoreUnder compares neighbours'
// values to find a capital after a small letter.
int CaseOf(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? 1 : c >= 'a' && c <= 'z' ? -1 : 0;
  if (Between(c, 0xC0, 0xDE) && c != 0xD7) return 1;
  if (Between(c, 0xDF, 0xFF) && c != 0xF7) return -1;
  if (Between(c, 0x100, 0x137) || Between(c, 0x14A, 0x177)) return c % 2 == 0 ? 1 : -1;
  // Capitals are odd here, the reverse of the ranges above: U+0141 gives 1, U+0142 gives -1.
  if (Between(c, 0x139, 0x148) || Between(c, 0x179, 0x17E)) return c % 2 == 1 ? 1 : -1;
  if (Between(c, 0x391, 0x3AB) || c == 0x386 || Between(c, 0x388, 0x38F)) return 1;
  if (Between(c, 0x3AC, 0x3CE)) return -1;
  if (Between(c, 0x400, 0x42F)) return 1;
  if (Between(c, 0x430, 0x45F)) return -1;
  if (Between(c, 0x460, 0x4BF)) return c % 2 == 0 ? 1 : -1;
  return 0;
}

TScript LetterScript(char32_t c) {
  return c < 0x80 ? TScript::kLatin : ScriptOf(c);
}

char32_t SmallLetter(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  if (Between(c, 0xC0, 0xDE) && c != 0xD7) return c + 0x20;
  // Must come before the even-to-odd rule below, which would turn U+0130 into the dotless U+0131.
  if (c == 0x130) return 'i';
  if (c == 0x178) return 0xFF;
  if ((Between(c, 0x100, 0x137) || Between(c, 0x14A, 0x177) || Between(c, 0x1A0, 0x1A1) ||
       Between(c, 0x218, 0x21B)) &&
      c % 2 == 0)
    return c + 1;
  if ((Between(c, 0x139, 0x148) || Between(c, 0x179, 0x17E)) && c % 2 == 1) return c + 1;
  if (c == 0x1AF) return 0x1B0;
  if (Between(c, 0x1E00, 0x1EFF) && c % 2 == 0) return c + 1;
  if (Between(c, 0x391, 0x3AB) && c != 0x3A2) return c + 0x20;
  if (c == 0x386) return 0x3AC;
  // Accented Greek capitals lie at other distances from their small forms than plain ones: U+0388
  // + 0x25 is U+03AD.
  if (Between(c, 0x388, 0x38A)) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (Between(c, 0x38E, 0x38F)) return c + 0x3F;
  if (Between(c, 0x400, 0x40F)) return c + 0x50;
  if (Between(c, 0x410, 0x42F)) return c + 0x20;
  if ((Between(c, 0x460, 0x481) || Between(c, 0x48A, 0x4BF)) && c % 2 == 0) return c + 1;
  return c;
}

// Hebrew's final letters end a word and only end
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
  // Arabic's vowel signs sit on a letter.
  if (!word.empty() && Between(word[0], 0x64B, 0x652)) return true;
  int accents = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char32_t c = word[i];
    if (c < 0x386) continue;  // Latin and the rest below Greek: none of these rules
    const bool last = i + 1 == word.size();
    if (isGreekAccented(c) && ++accents > 1) return true;
    if (kHebrewFinals.find(c) != std::u32string_view::npos && !last) return true;
    // A letter standing alone passes, though it is also the last.
    if (kHebrewNonFinals.find(c) != std::u32string_view::npos && last && word.size() > 1)
      return true;
    // A mark may follow another mark, so a vowel sign and then a tone mark pass, as in U+0E17
    // U+0E35 U+0E48.
    if (isThaiMark(c) && (i == 0 || !(isThaiConsonant(word[i - 1]) || isThaiMark(word[i - 1]))))
      return true;
    // Two tone marks in a row get past the check above and are caught here.
    if (Between(c, 0xE48, 0xE4B) && i > 0 && Between(word[i - 1], 0xE48, 0xE4B)) return true;
    // Testing last first keeps word[i + 1] inside the word.
    if (Between(c, 0xE40, 0xE44) && (last || !isThaiConsonant(word[i + 1]))) return true;
  }
  return false;
}

}  // namespace fendrel
