// Feeds arbitrary bytes to an examination. Only the reader's documented failures may come out;
// anything else escaping (or a crash, a leak, a hang) is a finding.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/exceptions.h"
#include "zip/unzipper.h"
#include "zip/zip_error.h"

namespace {

const std::string& ArchivePath() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("fendrel-fuzz-" + std::to_string(getpid()) + ".zip"))
                                      .string();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = ArchivePath();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  fendrel::TUnZipper reader;
  reader.SetFileName(path);
  try {
    reader.Examine();
    for (int i = 0; i < reader.Entries().Count(); ++i) (void)reader.Entries()[i].ArchiveFileName();
  } catch (const fendrel::EZipError&) {
  } catch (const fendrel::EReadError&) {
  }
  return 0;
}
