#include "platform/file_checks.h"

namespace fendrel {

bool IsMissingOrMalformedWindowsError(std::uint32_t windowsError) {
  switch (windowsError) {
    case 2:    // file not found
    case 3:    // path not found
    case 15:   // invalid drive
    case 21:   // device not ready
    case 53:   // bad network path
    case 67:   // bad network name
    case 87:   // invalid parameter
    case 123:  // invalid name
    case 161:  // bad path name
      return true;
    default:
      return false;
  }
}

}  // namespace fendrel
