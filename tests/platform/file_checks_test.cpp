#include "platform/file_checks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/exceptions.h"
#include "tests/support/temp_file.h"

namespace fendrel {
namespace {

namespace fs = std::filesystem;

TEST(FileChecksTest, ExistenceTest) {
  test::TempDir dir;
  const std::string file = dir.Write("a.zip", "x");
  fs::create_directory(dir.Path() / "folder");
  fs::create_symlink(file, dir.Path() / "link.zip");
  fs::create_symlink(dir.Path() / "gone.zip", dir.Path() / "broken.zip");
  fs::create_directory_symlink(dir.Path() / "folder", dir.Path() / "folderlink");
  const std::pair<std::string, bool> cases[] = {
      {file, true},
      {(dir.Path() / "link.zip").string(), true},
      {(dir.Path() / "folder").string(), false},
      {(dir.Path() / "folderlink").string(), false},
      {(dir.Path() / "broken.zip").string(), false},
      {(dir.Path() / "missing.zip").string(), false},
      {file + "/below", false},                                // ENOTDIR
      {(dir.Path() / std::string(300, 'n')).string(), false},  // ENAMETOOLONG
      {"", false},
  };
  for (const auto& [name, exists] : cases) EXPECT_EQ(FileExists(name), exists) << name;
}

TEST(FileChecksTest, OpenCheckNeedsReadAccessOnly) {
  test::TempDir dir;
  const std::string file = dir.Write("ro.zip", "x");
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_NO_THROW(CheckOpenClose(file));  // a read-only archive lists
  try {
    CheckOpenClose((dir.Path() / "missing.zip").string());
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), 2);
    EXPECT_EQ(e.Message(), "File not found");
  }
}

}  // namespace
}  // namespace fendrel
