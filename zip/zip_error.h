/*
 * Gives archive faults their own exception type, which a handler for Exception also catches, and
 * keeps the message texts beside it.
 */
#pragma once

#include "platform/exceptions.h"

namespace fendrel {

class EZipError : public Exception {
  using Exception::Exception;
};

// The reader's messages.
inline constexpr const char* kSZipNoName = "No archive filename for examine operation.";
inline constexpr const char* kSZipCorrupt = "Corrupt ZIP file %s.";
// Arguments go in the text's order, offending value first, then the limit; swapped, they would
// still format but mislead.
inline constexpr const char* kSZipPositionTooLarge =
    "Position/offset %d is larger than maximum supported %d.";
inline constexpr const char* kSZipSplitUnsupported =
    "A central directory split over multiple disks is unsupported.";
inline constexpr const char* kSZipTooManyEntries =
    "Encountered %d file entries; maximum supported is %d.";

}  // namespace fendrel
