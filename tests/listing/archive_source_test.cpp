#include "listing/archive_source.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/exceptions.h"
#include "tests/support/archive_builder.h"
#include "tests/support/temp_file.h"
#include "zip/unzipper.h"
#include "zip/zip_error.h"

namespace fendrel {
namespace {

using namespace fendrel::test;

// Where the reader's file used to be opened: an empty path, a missing file and a folder fail
// with the messages the reader gave, before any stream exists.
TEST(ArchiveSourceTest, OpeningFailures) {
  TempDir dir;
  try {
    TArchiveSource source(TArchivePath(""), nullptr);
    FAIL();
  } catch (const EZipError& e) {
    EXPECT_EQ(e.Message(), "No archive filename for examine operation.");
  }
  const std::string missing = (dir.Path() / "missing.zip").string();
  const std::string folder = dir.Path().string();
  for (const std::string& name : {missing, folder}) {
    try {
      TArchiveSource source(TArchivePath(name), nullptr);
      FAIL() << name;
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.Message(), "Unable to open file \"" + name + "\"");
    }
  }
}

// A file's stream and its path as shown; the file is closed with the source, so that it can
// be removed at once.
TEST(ArchiveSourceTest, AFileIsOpenedOnceForTheReader) {
  TempDir dir;
  const std::string path = dir.Write("one.zip", SimpleArchive({Named("a.txt")}));
  {
    TArchiveSource source(TArchivePath(path), nullptr);
    EXPECT_EQ(source.Shown(), path);
    TUnZipper reader;
    reader.SetFileName(source.Shown());
    reader.Examine(source.Stream());
    ASSERT_EQ(reader.Entries().Count(), 1);
    EXPECT_EQ(reader.Entries()[0].ArchiveFileName(), "a.txt");
    source.Finish();
  }
  EXPECT_TRUE(std::filesystem::remove(path));
}

}  // namespace
}  // namespace fendrel
