// Writes zip/name_exemplars.inc: for each legacy code page, the letters its languages use in
// everyday writing, from the Unicode CLDR's exemplar characters (through ICU's locale data),
// both cases; for Korean, the 2,350 Hangul syllables of KS X 1001, which are the common ones.
// Built and run by scripts/make_name_exemplars.sh; the table it writes is committed, so that
// both builds, Linux and Windows, judge names by the same data.
#include <unicode/ucnv.h>
#include <unicode/ulocdata.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/code_page_facts.h"

namespace {

// The pages that share their exemplar locales share one set of letters.
struct Group {
  std::vector<int> codePages;
  std::vector<std::string> locales;
  bool ksx1001Hangul = false;
};

std::vector<std::string> Words(std::string_view list) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = std::min(list.find(' ', at), list.size());
    if (end > at) words.emplace_back(list.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

std::vector<Group> Groups() {
  std::vector<Group> groups;
  std::vector<std::string_view> seen;
  for (const fendrel::TCodePageFacts& page : fendrel::CodePageFacts()) {
    bool joined = false;
    for (std::size_t i = 0; i < groups.size() && !joined; ++i)
      if (seen[i] == page.exemplarLocales && groups[i].ksx1001Hangul == page.exemplarsFromPage) {
        groups[i].codePages.push_back(page.number);
        joined = true;
      }
    if (joined) continue;
    groups.push_back({{page.number}, Words(page.exemplarLocales), page.exemplarsFromPage});
    seen.push_back(page.exemplarLocales);
  }
  return groups;
}

void AppendUtf8(std::string& out, UChar32 c) {
  char bytes[4];
  int32_t length = 0;
  UBool error = false;
  U8_APPEND(bytes, length, 4, c, error);
  out.append(bytes, static_cast<std::size_t>(length));
}

USet* LettersOf(const Group& group) {
  USet* letters = uset_openEmpty();
  for (const std::string& name : group.locales) {
    const char* locale = name.c_str();
    UErrorCode status = U_ZERO_ERROR;
    ULocaleData* data = ulocdata_open(locale, &status);
    USet* set = ulocdata_getExemplarSet(data, nullptr, 0, ULOCDATA_ES_STANDARD, &status);
    if (U_FAILURE(status)) {
      std::fprintf(stderr, "no exemplar characters for %s: %s\n", locale, u_errorName(status));
      std::exit(1);
    }
    uset_addAll(letters, set);
    uset_close(set);
    ulocdata_close(data);
  }
  if (group.ksx1001Hangul) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-949", &status);
    for (int lead = 0xB0; lead <= 0xC8; ++lead)
      for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        UChar out[2];
        status = U_ZERO_ERROR;
        if (ucnv_toUChars(converter, out, 2, pair, 2, &status) == 1 && U_SUCCESS(status))
          uset_add(letters, out[0]);
      }
    ucnv_close(converter);
  }
  uset_closeOver(letters, USET_CASE_INSENSITIVE);
  return letters;
}

}  // namespace

int main() {
  const std::vector<Group> groups = Groups();

  std::printf("// Made by scripts/make_name_exemplars.sh from ICU %s (Unicode CLDR's exemplar\n",
              U_ICU_VERSION);
  std::printf("// characters; KS X 1001's Hangul for 949). Do not edit.\n");
  for (const Group& group : groups) {
    USet* letters = LettersOf(group);
    std::string text;
    for (int32_t i = 0; i < uset_getItemCount(letters); ++i) {
      UChar32 start = 0, end = 0;
      UErrorCode status = U_ZERO_ERROR;
      // Strings (digraphs such as Czech "ch") are left out: names are judged by character.
      if (uset_getItem(letters, i, &start, &end, nullptr, 0, &status) != 0) continue;
      for (UChar32 c = start; c <= end; ++c)
        if (c >= 0x80) AppendUtf8(text, c);
    }
    uset_close(letters);
    std::printf("{{");
    for (std::size_t i = 0; i < group.codePages.size(); ++i)
      std::printf("%s%d", i ? ", " : "", group.codePages[i]);
    std::printf("},\n \"");
    int column = 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
      std::putchar(text[i]);
      const bool lastOfCharacter =
          i + 1 == text.size() || (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80;
      if (lastOfCharacter && ++column > 60 && i + 1 < text.size()) {
        std::printf("\"\n \"");
        column = 2;
      }
    }
    std::printf("\"},\n");
  }
  return 0;
}
