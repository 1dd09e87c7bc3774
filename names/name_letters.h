// What the code-page choice knows of the characters a reading gives: their script, their case,
// and the spelling rules of the scripts whose pages share bytes.
#pragma once

#include <string_view>

#include "text/code_page_facts.h"
#include "text/utf.h"

namespace fendrel {

// A combining mark, as code page 1258 writes Vietnamese tones after their letter.
constexpr bool IsCombiningMark(char32_t c) {
  return Between(c, 0x300, 0x36F);
}

// The script of a letter; kNone for everything that is not one (combining marks too).
inline TScript ScriptOf(char32_t c) {
  if (Between(c, 0xC0, 0x24F) && c != 0xD7 && c != 0xF7) return TScript::kLatin;
  if (Between(c, 0x1E00, 0x1EFF)) return TScript::kLatin;
  if (Between(c, 0x386, 0x3FF) && c != 0x387) return TScript::kGreek;
  if (Between(c, 0x400, 0x52F)) return TScript::kCyrillic;
  if (Between(c, 0x5D0, 0x5F2)) return TScript::kHebrew;
  if (Between(c, 0x620, 0x652) || Between(c, 0x66E, 0x6D3) || Between(c, 0xFE70, 0xFEFC))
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
int CaseOf(char32_t c);
// A character that goes into a word: a letter of ASCII or of a script, or a combining mark.
inline bool IsLetter(char32_t c) {
  return (c < 0x80 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) || ScriptOf(c) != TScript::kNone ||
         IsCombiningMark(c);
}

// ScriptOf, with ASCII letters Latin.
TScript LetterScript(char32_t c);
// A letter's small form, for the alphabets the pages hold; other characters as they are.
char32_t SmallLetter(char32_t c);
// Whether a word breaks a spelling rule of its script that no word breaks.
bool BreaksSpelling(std::u32string_view word);

}  // namespace fendrel
