#include "zip/entries.h"

#include <gtest/gtest.h>

#include <cmath>

#include "zip/crc32.h"
#include "zip/date_time.h"
#include "zip/records.h"

namespace fendrel {
namespace {

TEST(EntriesTest, CollectionsCreateOwnAndCountEntries) {
  TFullZipFileEntries entries;
  EXPECT_EQ(entries.Count(), 0);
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
  entries.Clear();
  EXPECT_EQ(entries.Count(), 0);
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
  d.SetDiskFileName("c/d/e");
  EXPECT_EQ(d.DiskFileName(), "c\\d\\e");
  EXPECT_EQ(d.ArchiveFileName(), "c\\d\\e");
  EXPECT_EQ(d.UTF8ArchiveFileName(), "c\\d\\e");

  // A UTF-8 name fills an empty archive name, never a non-empty one.
  TZipFileEntry& u = entries.Add();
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
  w.SetUTF8DiskFileName("x/y");
  EXPECT_EQ(w.UTF8DiskFileName(), "x/y");
  EXPECT_EQ(w.DiskFileName(), "x\\y");
}

TDateTime Date(int y, int m, int d) {
  TDateTime result = 0;
  EXPECT_TRUE(TryEncodeDate(y, m, d, result));
  return result;
}

std::uint16_t DosDate(int y, int m, int d) {
  return static_cast<std::uint16_t>(((y - 1980) << 9) | (m << 5) | d);
}
std::uint16_t DosTime(int h, int m, int secondsField) {
  return static_cast<std::uint16_t>((h << 11) | (m << 5) | secondsField);
}

TEST(EntriesTest, EncodeDateCountsFromDecember1899) {
  EXPECT_EQ(Date(1899, 12, 30), 0.0);
  EXPECT_EQ(Date(1900, 1, 1), 2.0);
  EXPECT_EQ(Date(1980, 1, 1), 29221.0);
  EXPECT_EQ(Date(2000, 3, 1), 36586.0);
  TDateTime ignored;
  EXPECT_FALSE(TryEncodeDate(2001, 2, 29, ignored));
}

TEST(EntriesTest, DosDateTimeClampsTheDate) {
  struct Case {
    const char* what;
    std::uint16_t date, time;
    TDateTime expected;
  };
  const double noon = 0.5;
  const Case cases[] = {
      {"date word 0 is 1 January 1980", 0, DosTime(12, 0, 0), Date(1980, 1, 1) + noon},
      {"31 February 2001", DosDate(2001, 2, 31), DosTime(12, 0, 0), Date(2001, 2, 28) + noon},
      {"31 February 2000", DosDate(2000, 2, 31), DosTime(12, 0, 0), Date(2000, 2, 29) + noon},
      {"month 13 becomes December", DosDate(2010, 13, 5), DosTime(12, 0, 0), Date(2010, 12, 5) + noon},
      {"31 April", DosDate(2010, 4, 31), DosTime(12, 0, 0), Date(2010, 4, 30) + noon},
      {"2100 is no leap year", DosDate(2100, 2, 29), DosTime(12, 0, 0), Date(2100, 2, 28) + noon},
      {"seconds in two-second steps", DosDate(2024, 7, 14), DosTime(23, 59, 29),
       Date(2024, 7, 14) + (23 * 3600 + 59 * 60 + 58) / 86400.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(DosDateTimeToDateTime(c.date, c.time), c.expected);
  }
}

TEST(EntriesTest, DosTimeOutOfRangeGivesNowOnTheHeadersDate) {
  const std::uint16_t badTimes[] = {DosTime(24, 0, 0), DosTime(31, 0, 0), DosTime(10, 60, 0),
                                    DosTime(10, 0, 30)};
  for (std::uint16_t time : badTimes) {
    SCOPED_TRACE(time);
    const TDateTime before = Now();
    const TDateTime got = DosDateTimeToDateTime(DosDate(2003, 5, 6), time);
    const TDateTime after = Now();
    EXPECT_EQ(std::floor(got), Date(2003, 5, 6));
    const double timeOfDay = got - std::floor(got);
    if (std::floor(before) == std::floor(after)) {  // not across midnight
      EXPECT_GE(timeOfDay, before - std::floor(before));
      EXPECT_LE(timeOfDay, after - std::floor(after));
    }
  }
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
    EXPECT_EQ(e.BitFlags(), 0x0808);
    EXPECT_EQ(e.Crc32(), 0xCAFEBABEu);
    EXPECT_EQ(e.CompressedSize(), 0xFFFFFFF0);
    EXPECT_EQ(e.Size(), 0xFFFFFFFE);
    EXPECT_EQ(e.LocalHeaderOffset(), 0x80000000);
    EXPECT_DOUBLE_EQ(e.DateTime(), Date(2001, 2, 3) + (4 * 3600 + 5 * 60 + 6) / 86400.0);
  }
}

TEST(EntriesTest, Crc32OfString) {
  EXPECT_EQ(Crc32OfString("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32OfString(""), 0u);
  EXPECT_EQ(Crc32OfString(std::string("\0", 1)), 0xD202EF8Du);
  EXPECT_EQ(Crc32OfString("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

}  // namespace
}  // namespace fendrel
