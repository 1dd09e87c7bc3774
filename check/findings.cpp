/*
 * Maps each severity to its fixed word.
 */
#include "check/findings.h"

namespace fendrel {

std::string_view SeverityName(TSeverity severity) {
  switch (severity) {
    case TSeverity::kError:
      return "error";
    case TSeverity::kWarning:
      return "warn";
    case TSeverity::kInfo:
      return "info";
  }
  // Reached only by a value that is none of the enumerators.
  return "info";
}

}  // namespace fendrel
