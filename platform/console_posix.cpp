/*
 * Copies the arguments' bytes unchecked, even where not UTF-8.
 */
#include "platform/console.h"

namespace fendrel::os {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

// POSIX streams have no text mode.
void SetStandardStreamsBinary() {}

}  // namespace fendrel::os
