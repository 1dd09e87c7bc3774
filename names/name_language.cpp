#include "names/name_language.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "names/name_letters.h"
#include "text/code_page_facts.h"

namespace fendrel {
namespace {

struct TLetterPairs {
  std::string_view language;
  // Every letter is in the Basic Multilingual Plane: UTF-16 keeps the table half as big.
  std::u16string_view letters;  // the everyday letters, small, sorted
  // The pairs by level, two letters each: written often, now and then, seldom.
  std::u16string_view often;
  std::u16string_view nowAndThen;
  std::u16string_view seldom;
};

constexpr TLetterPairs kLetterPairs[] = {
#include "names/name_letter_pairs.inc"
};

// What a pair of letters, one of them beyond ASCII, adds to a word by its level: one the
// language never or seldom writes counts against the reading.
constexpr double kPairWeight[] = {-0.75, 0, 0.25, 0.5};
// A letter beyond ASCII that the language does not use every day.
constexpr double kForeignLetter = -1.0;
constexpr std::size_t kMostJudgedWords = 4096;
// A language that few write, beside the others of its pages, wins a word only clearly:
// Icelandic, whose ð, þ and ý stand in 1252 where 1254 has Turkish letters.
struct TFewWriters {
  std::string_view language;
  double perWord;
};
constexpr TFewWriters kFewWriters[] = {{"is", -0.5}};

}  // namespace

// One language's everyday letters and letter pairs.
class TLanguage {
 public:
  explicit TLanguage(const TLetterPairs& pairs) : letters_(pairs.letters) {
    for (const TFewWriters& few : kFewWriters)
      if (few.language == pairs.language) perWord_ = few.perWord;
    const std::u16string_view levels[] = {pairs.often, pairs.nowAndThen, pairs.seldom};
    for (int level = 0; level < 3; ++level) {
      const std::u16string_view list = levels[level];
      for (std::size_t i = 0; i + 1 < list.size(); i += 2)
        pairs_.emplace_back(Key(list[i], list[i + 1]), static_cast<std::uint8_t>(3 - level));
    }
    std::sort(pairs_.begin(), pairs_.end());
  }

  bool Knows(char32_t small) const {
    return small <= 0xFFFF &&
           std::binary_search(letters_.begin(), letters_.end(), static_cast<char16_t>(small));
  }
  int Level(char32_t first, char32_t second) const {
    const std::uint64_t key = Key(first, second);
    const auto at = std::lower_bound(pairs_.begin(), pairs_.end(),
                                     std::pair<std::uint64_t, std::uint8_t>{key, 0});
    return at != pairs_.end() && at->first == key ? at->second : 0;
  }

  double WordScore(std::u32string_view word) const {
    double score = 0;
    bool beyondAscii = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (word[i] >= 0x80) {
        beyondAscii = true;
        if (!Knows(word[i])) score += kForeignLetter;
      }
      if (i + 1 < word.size() && (word[i] >= 0x80 || word[i + 1] >= 0x80))
        score += kPairWeight[Level(word[i], word[i + 1])];
    }
    return beyondAscii ? score + perWord_ : score;
  }

 private:
  static std::uint64_t Key(char32_t first, char32_t second) {
    return (static_cast<std::uint64_t>(first) << 32) | second;
  }

  std::u16string_view letters_;
  double perWord_ = 0;
  std::vector<std::pair<std::uint64_t, std::uint8_t>> pairs_;
};

namespace {

// The languages of a page that have letter pairs, made at the first call.
const std::vector<TLanguage>& LanguagesOf(int codePage) {
  static std::mutex guard;
  static std::map<int, std::vector<TLanguage>> made;
  const std::lock_guard<std::mutex> lock(guard);
  auto [at, first] = made.try_emplace(codePage);
  if (first) {
    const TCodePageFacts* page = FactsOfCodePage(codePage);
    std::string_view locales = page ? page->exemplarLocales : std::string_view();
    while (!locales.empty()) {
      const std::size_t space = locales.find(' ');
      const std::string_view locale = locales.substr(0, space);
      locales = space == std::string_view::npos ? std::string_view() : locales.substr(space + 1);
      for (const TLetterPairs& pairs : kLetterPairs)
        if (pairs.language == locale) at->second.emplace_back(pairs);
    }
  }
  return at->second;
}

}  // namespace

TLanguageJudge::TLanguageJudge(int codePage)
    : languages_(LanguagesOf(codePage)), scores_(languages_.size()) {}

double TLanguageJudge::Score(std::u32string_view text) {
  if (languages_.empty()) return 0;
  std::fill(scores_.begin(), scores_.end(), 0.0);
  bool beyondAscii = false;
  for (std::size_t start = 0; start < text.size();) {
    if (!IsLetter(text[start])) {
      ++start;
      continue;
    }
    // Words of ASCII letters alone read alike in every page: only the others are judged.
    word_.clear();
    bool wordBeyondAscii = false;
    for (; start < text.size() && IsLetter(text[start]); ++start) {
      word_ += SmallLetter(text[start]);
      wordBeyondAscii = wordBeyondAscii || text[start] >= 0x80;
    }
    if (!wordBeyondAscii) continue;
    beyondAscii = true;
    auto at = judged_.find(word_);
    if (at == judged_.end()) {
      std::vector<double> scores(languages_.size());
      for (std::size_t l = 0; l < languages_.size(); ++l)
        scores[l] = languages_[l].WordScore(word_);
      if (judged_.size() >= kMostJudgedWords) judged_.clear();
      at = judged_.emplace(word_, std::move(scores)).first;
    }
    for (std::size_t l = 0; l < languages_.size(); ++l) scores_[l] += at->second[l];
  }
  return beyondAscii ? *std::max_element(scores_.begin(), scores_.end()) : 0;
}

}  // namespace fendrel
