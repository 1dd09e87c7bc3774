#include "platform/unicode.h"

#include <cstring>

#include "text/byte_words.h"

namespace fendrel {

// The last bytes in a word of their own, the rest zeros, which the key leaves zeros.
void AssignAsciiCaseKey(std::string& out, std::string_view ascii) {
  out.resize(ascii.size());
  char* key = out.data();
  std::size_t i = 0;
  for (; i + 8 <= ascii.size(); i += 8) {
    const std::uint64_t word = AsciiCaseKeyWord(words::Load(ascii.data() + i));
    std::memcpy(key + i, &word, 8);
  }
  if (i == ascii.size()) return;
  std::uint64_t last = 0;
  std::memcpy(&last, ascii.data() + i, ascii.size() - i);
  last = AsciiCaseKeyWord(last);
  std::memcpy(key + i, &last, ascii.size() - i);
}

std::string CaseKeyUtf8(std::string_view utf8) {
  std::string key;
  AssignCaseKey(key, utf8);
  return key;
}

}  // namespace fendrel
