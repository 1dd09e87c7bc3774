// The fuzzer's bytes as a file, since the reader opens archives by name: one file per process
// in the temporary folder, written anew for each input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fendrel::fuzz {

// The file's name, or null when it could not be written.
inline const std::string* WriteInput(const std::uint8_t* data, std::size_t size,
                                     const char* prefix) {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   (std::string(prefix) + std::to_string(getpid()) + ".zip"))
                                      .string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return nullptr;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return &path;
}

}  // namespace fendrel::fuzz
