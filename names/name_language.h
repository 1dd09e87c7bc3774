// How much a reading of a name looks like words of one language: whether each word keeps to
// the letters that language uses every day, and whether it puts side by side the letters that
// the language's words put side by side (counted in its dictionary by
// scripts/make_name_letter_pairs.py into names/name_letter_pairs.inc).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fendrel {

class TLanguage;

// Judges the names read in one code page.
class TLanguageJudge {
 public:
  explicit TLanguageJudge(int codePage);

  // The score of a name's text under the best of the page's languages: 0 for a name without
  // letters beyond ASCII and for a page none of whose languages has letter pairs (the East
  // Asian pages, which the ideographs' own frequencies judge); above it for words of the
  // language, below it for words whose letters no language of the page writes together.
  double Score(std::u32string_view text);

 private:
  const std::vector<TLanguage>& languages_;
  std::u32string word_;
  std::vector<double> scores_;
  // Names of one archive share their folders' and their words: each word's scores under the
  // languages, judged once (a bounded number of words).
  std::unordered_map<std::u32string, std::vector<double>> judged_;
};

}  // namespace fendrel
