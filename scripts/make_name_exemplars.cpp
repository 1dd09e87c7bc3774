// Writes names/name_exemplars.inc: for each legacy code page, the letters its languages use in
// everyday writing, from the Unicode CLDR's exemplar characters (through ICU's locale data),
// both cases; for Korean, the 2,350 Hangul syllables of KS X 1001, which are the common ones.
// Built and run by scripts/make_name_exemplars.sh; the table it writes is committed, so that
// both builds, Linux and Windows, judge names by the same data. With --letters LOCALE it
// prints that one locale's everyday letters, small, for scripts/make_name_letter_pairs.py.
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ulocdata.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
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
    // Code pages 852 and 1250 have Romanian's s and t with a cedilla, not with the comma
    // below that CLDR lists: names written in them use those.
    if (name == "ro") {
      for (const UChar32 c : {0x15E, 0x15F, 0x162, 0x163}) uset_add(letters, c);
    }
  }
  // Code page 1258 writes most Vietnamese letters as a letter and a combining tone mark: the
  // marks are everyday characters too.
  UErrorCode normalizerStatus = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&normalizerStatus);
  USet* parts = uset_openEmpty();
  for (int32_t i = 0; i < uset_getItemCount(letters); ++i) {
    UChar32 start = 0, end = 0;
    UErrorCode status = U_ZERO_ERROR;
    if (uset_getItem(letters, i, &start, &end, nullptr, 0, &status) != 0) continue;
    for (UChar32 c = start; c <= end; ++c) {
      UChar decomposed[16];
      status = U_ZERO_ERROR;
      const int32_t length = unorm2_getDecomposition(nfd, c, decomposed, 16, &status);
      for (int32_t at = 0; at < length;) {
        UChar32 part = 0;
        U16_NEXT(decomposed, at, length, part);
        if (part >= 0x300 && part <= 0x36F) uset_add(parts, part);
      }
    }
  }
  uset_addAll(letters, parts);
  uset_close(parts);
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

// One locale's standard exemplar letters, small ones only, as UTF-8 on one line.
int PrintLetters(const char* locale) {
  UErrorCode status = U_ZERO_ERROR;
  ULocaleData* data = ulocdata_open(locale, &status);
  USet* set = ulocdata_getExemplarSet(data, nullptr, 0, ULOCDATA_ES_STANDARD, &status);
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "no exemplar characters for %s: %s\n", locale, u_errorName(status));
    return 1;
  }
  std::string text;
  for (int32_t i = 0; i < uset_getItemCount(set); ++i) {
    UChar32 start = 0, end = 0;
    status = U_ZERO_ERROR;
    if (uset_getItem(set, i, &start, &end, nullptr, 0, &status) != 0) continue;
    for (UChar32 c = start; c <= end; ++c)
      if (u_tolower(c) == c) AppendUtf8(text, c);
  }
  uset_close(set);
  ulocdata_close(data);
  std::printf("%s\n", text.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--letters") return PrintLetters(argv[2]);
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
