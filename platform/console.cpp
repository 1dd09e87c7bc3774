// What reading standard input takes on both systems: the C library's stream, which each
// system's part has made binary where that matters.
#include "platform/console.h"

#include <cstdio>

namespace fendrel::os {

std::size_t ReadStandardInputOnce(void* buffer, std::size_t count, bool* failed) {
  const std::size_t read = std::fread(buffer, 1, count, stdin);
  *failed = read == 0 && std::ferror(stdin);
  return read;
}

bool ReadStandardInput(std::string& into, std::size_t most) {
  char piece[64 * 1024];
  while (into.size() <= most) {
    const std::size_t read = std::fread(piece, 1, sizeof piece, stdin);
    if (read == 0) return !std::ferror(stdin);
    into.append(piece, read);
  }
  return false;
}

}  // namespace fendrel::os
