/*
 * Returns the key as a new string; AssignCaseKey does the work.
 */
#include "platform/unicode.h"

namespace fendrel {

std::string CaseKeyUtf8(std::string_view utf8) {
  std::string key;
  AssignCaseKey(key, utf8);
  return key;
}

}  // namespace fendrel
