#include <langinfo.h>
#include <clocale>
#include <cstring>

#include "platform/os_locale.h"

namespace fendrel::os {

void UseUtf8ForStringsAndFileNames() {
  // File names are bytes on POSIX; only the C library's idea of a character needs to be UTF-8.
  const char* codeset = nl_langinfo(CODESET);
  if (codeset && std::strcmp(codeset, "UTF-8") == 0) return;
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

}  // namespace fendrel::os
