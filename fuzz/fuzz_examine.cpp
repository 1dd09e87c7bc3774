// Feeds arbitrary bytes to an examination. Only the reader's documented failures may come out;
// anything else escaping (or a crash, a leak, a hang) is a finding.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/exceptions.h"
#include "zip/unzipper.h"
#include "zip/zip_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string* path = fendrel::fuzz::WriteInput(data, size, "fendrel-fuzz-");
  if (!path) return 0;
  fendrel::TUnZipper reader;
  reader.SetFileName(*path);
  try {
    reader.Examine();
    for (int i = 0; i < reader.Entries().Count(); ++i) (void)reader.Entries()[i].ArchiveFileName();
  } catch (const fendrel::EZipError&) {
  } catch (const fendrel::EReadError&) {
  }
  return 0;
}
