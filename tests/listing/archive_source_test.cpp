#include "listing/archive_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#ifndef _WIN32
// A pipe has no places to seek to: its bytes are held in memory up to the bound, and past it
// in a spool file of their own, which leaves nothing behind in the temporary folder.
TEST(ArchiveSourceTest, APipePastTheMemoryBoundIsSpooledAndLeavesNothing) {
  TempDir dir;
  std::vector<CentralHeaderFields> entries;
  for (int i = 0; i < 300; ++i)
    entries.push_back(Named(std::string("entry-").append(std::to_string(i)).append(".txt")));
  const std::string archive = SimpleArchive(entries);
  const std::filesystem::path spools = dir.Path() / "tmp";
  std::filesystem::create_directory(spools);
  const char* before = std::getenv("TMPDIR");
  const std::string was = before ? before : "";
  setenv("TMPDIR", spools.c_str(), 1);
  for (const std::size_t mostHeld : {archive.size() * 2, std::size_t{1000}}) {
    const std::string fifo = (dir.Path() / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A reader of its own keeps the pipe open while the archive is written into its buffer
    // (it fits: a pipe holds 64 KiB) and after the writer has gone.
    const int held = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(held, 0);
    ASSERT_LT(archive.size(), std::size_t{64} << 10);
    std::ofstream(fifo, std::ios::binary) << archive;
    {
      TArchiveSource source(TArchivePath(fifo), nullptr, mostHeld);
      TUnZipper reader;
      reader.SetFileName(source.Shown());
      reader.Examine(source.Stream());
      ASSERT_EQ(reader.Entries().Count(), 300) << mostHeld;
      EXPECT_EQ(reader.Entries()[299].ArchiveFileName(), "entry-299.txt");
    }
    close(held);
    EXPECT_TRUE(std::filesystem::is_empty(spools)) << "a spool file was left behind";
    std::filesystem::remove(fifo);
  }
  if (before)
    setenv("TMPDIR", was.c_str(), 1);
  else
    unsetenv("TMPDIR");
}
#endif

}  // namespace
}  // namespace fendrel
