// What the code-page choice knows of the characters a reading gives: their script, their case,
// and the spelling rules of the scripts whose pages share bytes.
#pragma once

#include <string_view>

#include "text/code_page_facts.h"

namespace fendrel {

constexpr bool Between(char32_t c, char32_t low, char32_t high) {
  return c >= low && c <= high;
}

// A combining mark, as code page 1258 writes Vietnamese tones after their letter.
constexpr bool IsCombiningMark(char32_t c) {
  return Between(c, 0x300, 0x36F);
}

// The script of a letter; kNone for everything that is not one (combining marks too).
TScript ScriptOf(char32_t c);
// The case of a letter of the scripts that have one: 1 upper, -1 lower, 0 neither.
int CaseOf(char32_t c);
// A character that goes into a word: a letter of ASCII or of a script, or a combining mark.
bool IsLetter(char32_t c);
// ScriptOf, with ASCII letters Latin.
TScript LetterScript(char32_t c);
// A letter's small form, for the alphabets the pages hold; other characters as they are.
char32_t SmallLetter(char32_t c);
// Whether a word breaks a spelling rule of its script that no word breaks.
bool BreaksSpelling(std::u32string_view word);

}  // namespace fendrel
