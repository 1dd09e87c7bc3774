#include "platform/os_time.h"

namespace fendrel::os {

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local;
}

}  // namespace fendrel::os
