// Files the tests write and remove again.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fendrel::test {

// Owns one folder for its lifetime: the constructor makes it and the destructor removes it with
// all it holds.
class TempDir {
 public:
  TempDir() {
    // create_directories accepts a folder that already exists, so the random name alone keeps two
    // objects apart.
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("fendrel-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // With an error_code a failed removal doesn't throw, which in a destructor would end the
    // program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

  std::string Write(const std::string& name, const std::string& bytes) const {
    return WriteIn(path_, name, bytes);
  }
  static std::string WriteIn(const std::filesystem::path& folder, const std::string& name,
                             const std::string& bytes) {
    std::filesystem::path file = folder / name;
    // The temporary stream closes with this statement, so the bytes are written out before the
    // path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

// The names in folder, sorted.
inline std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives names in no set order.
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened reads as empty.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace fendrel::test
