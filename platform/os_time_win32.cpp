#include "platform/os_time.h"

namespace fendrel::os {

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_s(&local, &moment);
  return local;
}

}  // namespace fendrel::os
