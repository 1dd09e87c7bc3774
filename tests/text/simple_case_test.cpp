// The shortcuts past the system's normal form and case folding give what the system gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/unicode.h"
#include "text/simple_case.h"
#include "text/utf.h"

namespace fendrel {
namespace {

std::string Utf8Of(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

// Every character the shortcuts take, alone and beside a combining mark (which sends the text
// to the system's own rules).
TEST(SimpleCaseTest, AgreesWithTheSystemOnEveryCharacterItTakes) {
  const std::string mark = "\xCC\x81";  // U+0301, which no shortcut takes
  int taken = 0;
  for (char32_t c = 0x80; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string one = Utf8Of(c);
    if (IsNfcInert(one)) {
      EXPECT_EQ(NfcUtf8("e" + one + "x" + mark), "e" + one + NfcUtf8("x" + mark))
          << std::hex << static_cast<std::uint32_t>(c);
    }
    std::string folded;
    const bool folds = AssignSimpleCaseFold(folded, one);
    // The one-pass form takes what shows as it is, is inert and folds, and folds it alike.
    const bool control = c <= 0x9F || c == 0x2028 || c == 0x2029;
    std::string plain;
    const std::string around = "Ab" + one + "Z";
    EXPECT_EQ(AssignPlainCaseFold(plain, around), folds && !control && IsNfcInert(one))
        << std::hex << static_cast<std::uint32_t>(c);
    if (folds && !control && IsNfcInert(one)) {
      EXPECT_EQ(plain, "ab" + folded + "z");
    }
    if (!folds) continue;
    ++taken;
#ifndef _WIN32
    // Folding is a character at a time: ICU's key of the pair is the two keys. (Windows' key is
    // the upper case, which takes no shortcut.)
    EXPECT_EQ(folded + CaseKeyUtf8(mark), CaseKeyUtf8(one + mark))
        << std::hex << static_cast<std::uint32_t>(c);
#endif
  }
  EXPECT_GT(taken, 20000);
  EXPECT_FALSE(IsNfcInert("e\xCC\x81"));  // e and a combining acute compose
  std::string out;
  for (const char* refused : {"a\x01", "a\x7F", "a\xC2\x85",
                              "a\x80"
                              "b",
                              "\xD0", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80", "e\xCC\x81"})
    EXPECT_FALSE(AssignPlainCaseFold(out, refused)) << refused;
  EXPECT_TRUE(AssignPlainCaseFold(out,
                                  "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0/"
                                  "X.TXT"));
  EXPECT_EQ(out,
            "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0/"
            "x.txt");  // папка/x.txt
  EXPECT_FALSE(AssignSimpleCaseFold(out,
                                    "Stra\xC3\x9F"
                                    "e"));  // ß folds to "ss"
}

}  // namespace
}  // namespace fendrel
