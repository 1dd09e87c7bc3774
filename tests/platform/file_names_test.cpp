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

// Windows opens its devices for these names in every folder, with any extension.
TEST(FileNamesTest, ReservedDeviceNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"AUX.txt", "AUX"},
      {"C:\\data\\aux", "AUX"},
      {"com1.tar.gz", "COM1"},
      {"Lpt9", "LPT9"},
      {"NUL", "NUL"},
      {"conin$.txt", "CONIN$"},
      {"CONOUT$", "CONOUT$"},
      {"prn .txt", "PRN"},
      {"d/Con", "CON"},
      {"COM0", ""},
      {"COM10", ""},
      {"auxiliary.txt", ""},
      {"AUX\\file.txt", ""},
      {"my.aux", ""},
      {"LPT", ""},
  };
  for (auto [path, device] : cases) EXPECT_EQ(ReservedDeviceName(path), device) << path;
}

TEST(FileNamesTest, BackupNamesTellWhatTheyHoldWhereTheyFit) {
  const std::string named = BackupNameFor("report.txt");
  EXPECT_EQ(named.rfind("report.txt.fendrel-", 0), 0u) << named;
  EXPECT_EQ(named.substr(named.size() - 4), ".bak");
  const std::string longest = BackupNameFor(std::string(250, 'n'));
  EXPECT_EQ(longest.rfind(".fendrel-", 0), 0u) << longest;
  EXPECT_LE(BackupNameFor(std::string(230, 'n')).size(), 255u);
}

}  // namespace
}  // namespace fendrel
