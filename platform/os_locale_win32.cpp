#include <clocale>

#include "platform/os_locale.h"

namespace fendrel::os {

void UseUtf8ForStringsAndFileNames() {
  // The C runtime's byte strings and file names become UTF-8; the program's own calls into
  // the system convert to UTF-16 themselves.
  std::setlocale(LC_ALL, ".UTF-8");
}

}  // namespace fendrel::os
