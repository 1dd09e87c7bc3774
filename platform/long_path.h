#pragma once

#include <string>

namespace fendrel {

// The name to hand to the Windows file services: names over 260 bytes take the "\\?\" prefix
// (or "\\?\UNC\" for a UNC name) so that they are not cut at the legacy path limit.
std::string LongPathName(const std::string& name);

}  // namespace fendrel
