#pragma once

#include <ctime>

namespace fendrel::os {

// The local calendar time of a moment.
std::tm LocalTime(std::time_t moment);

}  // namespace fendrel::os
