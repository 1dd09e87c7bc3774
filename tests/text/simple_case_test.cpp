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
    if (!AssignSimpleCaseFold(folded, one)) continue;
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
  EXPECT_FALSE(AssignSimpleCaseFold(out,
                                    "Stra\xC3\x9F"
                                    "e"));  // ß folds to "ss"
}

}  // namespace
}  // namespace fendrel
