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
}

// A temporary name says whose it is, fits however long the name, and is told from the names
// of other files and of other files' temporaries.
TEST(FileNamesTest, TemporaryNamesSayWhoseTheyAre) {
  const std::string name = TemporaryNameFor("saved.txt");
  EXPECT_EQ(name.rfind(".saved.txt.fendrel-", 0), 0u) << name;
  EXPECT_TRUE(IsTemporaryNameFor(name, "saved.txt"));
  for (const char* other : {"saved.tx", "saved.txt.bak", "aved.txt", ""})
    EXPECT_FALSE(IsTemporaryNameFor(name, other)) << other;
  for (const char* notOne : {".saved.txt.fendrel-1234567.tmp", ".saved.txt.fendrel-123456789.tmp",
                             ".saved.txt.fendrel-1234567x.tmp", "saved.txt.fendrel-12345678.tmp",
                             ".saved.txt.fendrel-12345678.bak", "saved.txt"})
    EXPECT_FALSE(IsTemporaryNameFor(notOne, "saved.txt")) << notOne;
  EXPECT_TRUE(IsTemporaryNameFor(".saved.txt.fendrel-00000042.tmp", "saved.txt"));

  std::string longest;
  while (longest.size() < 250) longest += "\xc3\xa9";  // é, two bytes each
  const std::string shortened = TemporaryNameFor(longest);
  EXPECT_LE(shortened.size(), 255u);
  EXPECT_TRUE(IsTemporaryNameFor(shortened, longest));
  EXPECT_EQ(shortened.find(".fendrel-") % 2, 1u);  // only whole characters kept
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
