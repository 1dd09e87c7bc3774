// How much a reading of a name looks like words of one language: whether each word keeps to
// the letters that language uses every day, and whether it puts side by side the letters that
// the language's words put side by side (counted in its dictionary by
// scripts/make_name_letter_pairs.py into zip/name_letter_pairs.inc).
#pragma once

#include <string_view>

namespace fendrel {

// The score of a name's text under the best of a code page's languages: 0 for a name without
// letters beyond ASCII and for a page none of whose languages has letter pairs (the East Asian
// pages, which the ideographs' own frequencies judge); above it for words of the language,
// below it for words whose letters no language of the page writes together.
double LanguageScore(std::u32string_view text, int codePage);

}  // namespace fendrel
