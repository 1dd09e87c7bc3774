#include "zip/entries.h"

#include <gtest/gtest.h>

#include "tests/support/dos_dates.h"
#include "zip/date_time.h"
#include "zip/records.h"

namespace fendrel {
namespace {

using namespace test;

TEST(EntriesTest, CollectionsCreateOwnAndCountEntries) {
  TFullZipFileEntries entries;
  EXPECT_EQ(entries.Count(), 0);
  // Read before the first Add, since the time shared by later entries is taken there; it is the
  // lower bound for both.
  const TDateTime before = Now();
  TFullZipFileEntry& first = entries.Add();
  first.SetArchiveFileName("a");
  entries.Add().SetArchiveFileName("b");
  ASSERT_EQ(entries.Count(), 2);
  EXPECT_EQ(entries[0].ArchiveFileName(), "a");
  EXPECT_EQ(entries[1].ArchiveFileName(), "b");
  // Defaults at creation.
  const TFullZipFileEntry& e = entries[1];
  EXPECT_EQ(e.OS(), 0);
  EXPECT_EQ(e.Attributes(), 0u);
  EXPECT_EQ(e.CompressionLevel(), TZipCompressionLevel::zcDefault);
  EXPECT_EQ(e.Size(), 0);
  EXPECT_EQ(e.CompressedSize(), 0);
  EXPECT_EQ(e.LocalHeaderOffset(), 0);
  EXPECT_EQ(e.Crc32(), 0u);
  EXPECT_EQ(e.BitFlags(), 0);
  EXPECT_TRUE(e.DiskFileName().empty());
  EXPECT_GE(e.DateTime(), before);
  EXPECT_LE(e.DateTime(), Now());
  // One reading of the clock for all the entries made since the collection was empty.
  EXPECT_EQ(entries[0].DateTime(), e.DateTime());
  entries.Clear();
  EXPECT_EQ(entries.Count(), 0);
  // Taken after Clear, so a time kept from the earlier entries would normally fall below it and
  // fail the check.
  const TDateTime cleared = Now();
  EXPECT_GE(entries.Add().DateTime(), cleared);
}

TEST(EntriesTest, NameRules) {
  TZipFileEntries entries;
  TZipFileEntry& e = entries.Add();
  // Backslashes become slashes; nothing else is normalised.
  e.SetArchiveFileName("dir\\sub\\file.txt");
  EXPECT_EQ(e.ArchiveFileName(), "dir/sub/file.txt");
  e.SetArchiveFileName("/../C:/a//b");
  EXPECT_EQ(e.ArchiveFileName(), "/../C:/a//b");

  // An empty archive name reads as the disk name; the disk name takes backslashes.
  TZipFileEntry& d = entries.Add();
  // With no archive name set, both archive getters return the disk name, backslashes included: the
  // slash conversion belongs to the archive name's setter, not to its getter.
  d.SetDiskFileName("c/d/e");
  EXPECT_EQ(d.DiskFileName(), "c\\d\\e");
  EXPECT_EQ(d.ArchiveFileName(), "c\\d\\e");
  EXPECT_EQ(d.UTF8ArchiveFileName(), "c\\d\\e");

  // A UTF-8 name fills an empty archive name, never a non-empty one.
  TZipFileEntry& u = entries.Add();
  // The UTF-8 name keeps its backslash as given, but the copy that fills the empty archive name is
  // converted to a slash.
  u.SetUTF8ArchiveFileName("f\xC3\xA9\\g");
  EXPECT_EQ(u.UTF8ArchiveFileName(), "f\xC3\xA9\\g");
  EXPECT_EQ(u.ArchiveFileName(), "f\xC3\xA9/g");
  TZipFileEntry& k = entries.Add();
  k.SetArchiveFileName("kept");
  EXPECT_EQ(k.UTF8ArchiveFileName(), "kept");
  k.SetUTF8ArchiveFileName("other");
  EXPECT_EQ(k.ArchiveFileName(), "kept");
  EXPECT_EQ(k.UTF8ArchiveFileName(), "other");

  TZipFileEntry& w = entries.Add();
  // The UTF-8 disk name stays as given; only the disk name filled from it gets backslashes.
  w.SetUTF8DiskFileName("x/y");
  EXPECT_EQ(w.UTF8DiskFileName(), "x/y");
  EXPECT_EQ(w.DiskFileName(), "x\\y");
}

TEST(EntriesTest, FillFromHeaderShiftsUnixAttributesOnly) {
  struct Case {
    std::uint16_t versionMadeBy;
    std::uint32_t external;
    std::uint8_t os;
    std::uint32_t attributes;
  };
  const Case cases[] = {
      {0x0314, 0x81A40000, 3, 0x81A4},       // Unix: the mode bits stay
      {0x0014, 0x00000020, 0, 0x00000020},   // MS-DOS: all 32 bits
      {0x0A14, 0x81A40010, 10, 0x81A40010},  // NTFS and the rest: all 32 bits
  };
  for (const Case& c : cases) {
    TFullZipFileEntries entries;
    CentralFileHeader h;
    h.VersionMadeBy = c.versionMadeBy;
    h.ExternalAttributes = c.external;
    h.Flags = 0x0808;
    h.Crc32 = 0xCAFEBABE;
    h.CompressedSize = 0xFFFFFFF0;
    h.UncompressedSize = 0xFFFFFFFE;
    h.LocalHeaderOffset = 0x80000000;
    h.ModDate = DosDate(2001, 2, 3);
    h.ModTime = DosTime(4, 5, 3);
    TFullZipFileEntry& e = entries.Add();
    FillEntryFromHeader(e, h, "a\\b");
    EXPECT_EQ(e.OS(), c.os);
    EXPECT_EQ(e.Attributes(), c.attributes);
    EXPECT_EQ(e.ArchiveFileName(), "a/b");
    // The raw forms (--raw, -0, name_hex) give the bytes as stored.
    EXPECT_EQ(e.StoredName(), "a\\b");
    EXPECT_EQ(e.BitFlags(), 0x0808);
    EXPECT_EQ(e.Crc32(), 0xCAFEBABEu);
    EXPECT_EQ(e.CompressedSize(), 0xFFFFFFF0);
    EXPECT_EQ(e.Size(), 0xFFFFFFFE);
    EXPECT_EQ(e.LocalHeaderOffset(), 0x80000000);
    EXPECT_DOUBLE_EQ(e.DateTime(), Date(2001, 2, 3) + (4 * 3600 + 5 * 60 + 6) / 86400.0);
  }
}

}  // namespace
}  // namespace fendrel
