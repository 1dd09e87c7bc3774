#include "platform/file_names.h"

#include <gtest/gtest.h>

namespace fendrel {
namespace {

TEST(FileNamesTest, ExtractFileExt) {
  const std::pair<const char*, const char*> cases[] = {
      {"/data/a.zip", ".zip"},
      {"C:\\data\\a.ZIP", ".ZIP"},
      {"a.zip ", ".zip "},
      {"a.tar.gz", ".gz"},
      {".zip", ""},
      {"/data/.zip", ""},
      {"C:\\data\\.zip", ""},
      {"dir.d/file", ""},
      {"C:file", ""},
      {"name.", "."},
      {"", ""},
      {"x:.zip", ".zip"},
  };
  for (auto [path, ext] : cases) EXPECT_EQ(ExtractFileExt(path), ext) << path;
}

TEST(FileNamesTest, ExtractFileDirAndTemporaryNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"/data/a.zip", "/data"}, {"/a.zip", "/"}, {"a.zip", ""}, {"d/e/f", "d/e"}, {"", ""},
  };
  for (auto [path, dir] : cases) EXPECT_EQ(ExtractFileDir(path), dir) << path;
  EXPECT_EQ(ExtractFileDir(TemporaryNameIn("/data")), "/data");
  EXPECT_EQ(ExtractFileDir(TemporaryNameIn("/")), "/");
  EXPECT_EQ(ExtractFileDir(TemporaryNameIn("")), ".");
  EXPECT_LT(TemporaryNameIn("").size(), 32u);
}

}  // namespace
}  // namespace fendrel
