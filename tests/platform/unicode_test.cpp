#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace fendrel {
namespace {

TEST(Unicode, NfcComposesWhatIsDecomposed) {
  EXPECT_EQ(NfcUtf8("cafe\xCC\x81"), "caf\xC3\xA9");
  EXPECT_EQ(NfcUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(NfcUtf8("\xE2\x84\xAA"), "K");  // the Kelvin sign is K in every normal form
  EXPECT_EQ(NfcUtf8("plain ascii"), "plain ascii");
  EXPECT_EQ(NfcUtf8("\xED\x95\x9C"), "\xED\x95\x9C");                          // a Hangul syllable
  EXPECT_EQ(NfcUtf8("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB"), "\xED\x95\x9C");  // its jamo
}

struct CaseRow {
  const char* a;
  const char* b;
  bool same;
};

TEST(Unicode, CaseBlindComparisonAgreesWithItsKey) {
  const CaseRow rows[] = {
      {"README.txt", "readme.TXT", true},
      {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", true},  // ÉTÉ, été
      {"\xCE\xA3\xCE\x99\xCE\x93\xCE\x9C\xCE\x91", "\xCF\x83\xCE\xB9\xCE\xB3\xCE\xBC\xCE\xB1",
       true},
      {"\xD0\x9F\xD0\xA0\xD0\x98", "\xD0\xBF\xD1\x80\xD0\xB8", true},  // ПРИ, при
      {"a.txt", "b.txt", false},
      {"e", "\xC3\xA9", false},
  };
  for (const CaseRow& row : rows) {
    EXPECT_EQ(EqualIgnoringCase(row.a, row.b), row.same) << row.a << " / " << row.b;
    EXPECT_EQ(CaseKeyUtf8(row.a) == CaseKeyUtf8(row.b), row.same) << row.a << " / " << row.b;
  }
}

// Where the two platforms' tables part: ICU folds in full ("ß" is "ss"), Windows compares
// by simple upper case, one unit for one.
TEST(Unicode, SharpSFoldsAsItsPlatformDoes) {
#ifdef _WIN32
  const bool same = false;
#else
  const bool same = true;
#endif
  EXPECT_EQ(EqualIgnoringCase("STRASSE",
                              "stra\xC3\x9F"
                              "e"),
            same);
  EXPECT_EQ(CaseKeyUtf8("STRASSE") == CaseKeyUtf8("stra\xC3\x9F"
                                                  "e"),
            same);
}

// The key of printable ASCII names is made in a pass of its own: each byte, at every place of
// a name, keys as the general key of the platform does ("@" and "[" beside the capitals, "`"
// and "{" beside the small letters stay as they are), so that a name keyed either way meets
// its duplicates.
TEST(Unicode, AsciiCaseKeyIsTheGeneralKey) {
  std::string key;
  for (int c = 0x20; c < 0x7F; ++c) {
    for (std::size_t at = 0; at < 19; ++at) {
      std::string name(24, 'm');
      name[at] = static_cast<char>(c);
      name.resize(at + 1 + at % 3);
      AssignAsciiCaseKey(key, name);
      EXPECT_EQ(key, CaseKeyUtf8(name + "\xC3\xA9").substr(0, name.size()))
          << "byte " << c << " at " << at;
      EXPECT_EQ(key.size(), name.size());
    }
  }
}

}  // namespace
}  // namespace fendrel
