/*
 * Checks how a ZIP reader finds an archive's end records, walks its central directory and reports
 * damage, using archives built field by field as well as a few stored ones from real tools.
 * Cases() makes a table of archives, each with the error, message, entries and comment it must
 * lead to. ArchivesFromTheBuilder writes each to a temporary directory and runs it through
 * Examine, which keeps entries, and then through ExamineEach, which hands them to a visitor. The
 * reader under test has already examined a good archive, so the entries left after a failure show
 * how far the new examination got. The remaining tests look at single entry fields, early stopping
 * and a missing file name.
 */
#include "zip/unzipper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <tuple>

#include "platform/exceptions.h"
#include "platform/memory_stream.h"
#include "tests/support/archive_builder.h"
#include "tests/support/examine_file.h"
#include "tests/support/temp_file.h"
#include "zip/crc32.h"
#include "zip/zip_error.h"

namespace fendrel {
namespace {

using namespace fendrel::test;

// EZipError stands for an archive the reader rejects, EReadError for one whose bytes run out or
// cannot be reached. The table keeps them apart because a cut directory must end in the second and
// a wrong signature in the first.
enum class Raises { Nothing, ZipError, ReadError };

// What Entries holds after a failure: kept from the examination before, or what this one read.
const std::vector<std::string> kPrevious = {"previous/kept.txt"};

// One row of the table, filled by position, so a new field has to go last or every row must
// change. The entries and the comment are compared after a failure too, not just after a good
// reading.
struct Case {
  const char* name;
  Bytes archive;
  Raises raises;
  std::string message;  // "{file}" stands for FileName
  std::vector<std::string> entriesAfter;
  std::string comment;
};

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again. The searched text must not be empty: it would be found at each
// position and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The extra area is taken as raw bytes, so a test can pass blocks that are cut short, overlong or
// in an unusual order.
CentralHeaderFields WithExtra(std::string name, Bytes extra) {
  CentralHeaderFields h = Named(std::move(name));
  h.extra = std::move(extra);
  return h;
}

// 0xFFFFFFFF in a 32-bit size field tells the reader to take the value from the ZIP64 block. Both
// sizes are marked here, so a complete block begins with the uncompressed size and then the
// compressed one, 8 bytes each.
CentralHeaderFields Zip64Sized(std::string name, Bytes extra) {
  CentralHeaderFields h = WithExtra(std::move(name), std::move(extra));
  h.uncompressedSize = h.compressedSize = 0xFFFFFFFF;
  return h;
}

// Overwrites in place: as many bytes go out as come in, so the length and all later offsets stay
// the same. The patch has to lie wholly inside the text, or the result grows.
Bytes Tweaked(Bytes bytes, std::size_t at, const Bytes& with) {
  return bytes.replace(at, with.size(), with);
}

std::vector<Case> Cases() {
  // The path is unknown until the archive has been written, so the message carries a placeholder
  // that the test fills in with Replace.
  const std::string corrupt = "Corrupt ZIP file {file}.";
  const std::string readError = "Stream read error";
  // Also the raw material for damaged archives below. In the truncated one, the first header takes
  // 46 + 5 = 51 bytes, so the cut at 60 falls inside the second, and the 22 bytes of end record
  // put back after it cannot complete that header's fixed 46.
  const Bytes two = SimpleArchive({Named("a.txt"), Named("dir/b.txt")});
  const std::vector<std::string> twoNames = {"a.txt", "dir/b.txt"};

  EndRecordFields fakeFits;  // an end record inside a comment, its own comment fitting
  EndRecordFields fakeRunsPast;
  // Only 4 bytes follow this record in its archive, so a claimed comment of 500 cannot fit and the
  // search must go on back to the real record. The one above fits exactly at the end of the file,
  // so it wins, and its archive reads as empty.
  fakeRunsPast.commentLengthOverride = 500;

  EndRecordFields emptyWithComment;
  emptyWithComment.comment = "nothing here";
  EndRecordFields offsetBeyondEnd;
  offsetBeyondEnd.entriesThisDisk = offsetBeyondEnd.totalEntries = 1;
  // The file is 30 + 22 = 52 bytes long, so offset 1000 lies outside it. With one entry claimed,
  // reading the directory fails; the next record has the same offset but no entries, so nothing is
  // read there and the archive counts as empty.
  offsetBeyondEnd.centralDirOffset = 1000;
  EndRecordFields offsetBeyondEndNoEntries;
  offsetBeyondEndNoEntries.centralDirOffset = 1000;
  EndRecordFields split;
  // The reader recognises a split archive by these two counts disagreeing; no other disk field
  // needs to be set.
  split.entriesThisDisk = 3;
  split.totalEntries = 5;

  CentralHeaderFields badSignature = Named("c.txt");
  // One more than the real signature 0x02014B50, so a check of only some of the bytes could let it
  // through.
  badSignature.signature = 0x02014B51;
  CentralHeaderFields nameRunsPastEnd = Named("x");
  // The name is 1 byte long and only the end record follows it, far fewer than 300 bytes. The
  // fixed part of the header has been read by then, which is why Examine leaves one entry with an
  // empty name.
  nameRunsPastEnd.nameLengthOverride = 300;
  CentralHeaderFields withComment = Named("commented.txt");
  withComment.comment = "an entry comment";

  // The Unicode path CRC is over the name as stored, before "\" becomes "/".
  const std::string stored = "old\\name.txt";
  const std::string unicode = "new/n\xC3\xA4me.txt";
  CentralHeaderFields unnamed = WithExtra("", UnicodePathBlock(1, Crc32OfString(""), unicode));

  Zip64ArchiveLayout zip64;
  // The first value is 4294967296, one more than a 32-bit field can hold, so it can only have come
  // from the block.
  zip64.headers = {Zip64Sized("big.bin", Zip64Block({0x100000000ull, 0x0FFFFFFFFull})),
                   Named("small.txt")};
  Zip64ArchiveLayout zip64Offset = zip64;
  // Only the offset is marked here, so the block holds that value alone, without sizes before it.
  // The value is 2 to the power 63, one above the largest signed 64-bit number, and the entry is
  // already in the list when it is refused.
  zip64Offset.headers[1].localHeaderOffset = 0xFFFFFFFF;
  zip64Offset.headers[1].extra = Zip64Block({0x8000000000000000ull});
  // Copies of one good layout, each spoilt in a single respect so that one check alone can reject
  // it. The rows below refer to them by index, so the order matters.
  Zip64ArchiveLayout zip64Cases[7] = {zip64, zip64, zip64, zip64, zip64, zip64, zip64};
  zip64Cases[0].zip64Signature = 0x06064B51;
  zip64Cases[1].locatorOffset = 0x8000000000000000ull;
  zip64Cases[2].centralDirOffset = 0x8000000000000000ull;
  zip64Cases[3].entriesThisDisk = 3;
  zip64Cases[3].totalEntries = 5;
  // 2147483648 is one more than the largest count allowed and is refused before any header is
  // read. The next layout claims exactly 2147483647, passes that check and fails only when the
  // walk finds no third header.
  zip64Cases[4].entriesThisDisk = zip64Cases[4].totalEntries = 0x80000000ull;
  zip64Cases[5].entriesThisDisk = zip64Cases[5].totalEntries = 0x7FFFFFFFull;
  // An offset the file system refuses to seek to; the comment is long enough to be read as a
  // ZIP64 record when the refused seek leaves the position after the locator.
  zip64Cases[6].locatorOffset = 1ull << 62;
  // This comment is also expected in FileComment after the failure, because the end record is read
  // before the ZIP64 record that it leads to.
  zip64Cases[6].comment = std::string(40, 'c');

  // ZIP64 record with 0 entries: counts come from the end record, which has them.
  Bytes zip64NoCount = Zip64Archive([&] {
    Zip64ArchiveLayout s = zip64;
    s.entriesThisDisk = 0;
    return s;
  }());
  // The end record is the last 22 bytes, so 14 from the end is its byte 8, where two 16-bit counts
  // stand side by side: 2 on this disk and 2 in total. The explicit length 4 is needed because the
  // literal contains zero bytes. It works only while the archive has no comment.
  zip64NoCount = Tweaked(zip64NoCount, zip64NoCount.size() - 14, Bytes("\x02\x00\x02\x00", 4));
  // ZIP64 record with directory offset 0: the start comes from the end record.
  Bytes zip64NoOffset = Zip64Archive([&] {
    Zip64ArchiveLayout s = zip64;
    s.centralDirOffset = 0;
    return s;
  }());
  Bytes offset22(4, '\0');
  offset22[0] = 22;  // the prefix's length
  // Byte 22 - 6 = 16 of the end record is its 32-bit directory offset, low byte first. As with the
  // counts, this position holds only without an archive comment.
  zip64NoOffset = Tweaked(zip64NoOffset, zip64NoOffset.size() - 6, offset22);

  Bytes lateLocator = Zip64Archive(zip64);  // ZIP64 record cut short by the end of the file
  Zip64ArchiveLayout shortRecord = zip64;
  // The intact archive is built just for its length, which does not change with the locator's
  // offset because that field has a fixed width.
  shortRecord.locatorOffset = lateLocator.size() - 40;  // 40 of its 56 bytes remain

  // A directory larger than the reader's 256 KiB read-ahead: each header takes 65535 bytes, so
  // the fifth one starts 4 bytes before the buffer's edge and is cut by it.
  std::vector<CentralHeaderFields> wide;
  std::vector<std::string> wideNames;
  for (int i = 0; i < 5; ++i) {
    // 46 is the fixed part of a central header and 1 the digit in front: 1 + 65488 + 46 = 65535.
    // Four such headers end at 262140 of the buffer's 262144 bytes. The digits differ, so a header
    // read twice or out of order shows in the names.
    wideNames.push_back(std::to_string(i) + std::string(65535 - 46 - 1, 'n'));
    wide.push_back(Named(wideNames.back()));
  }

  // The expected entries tell when the old list is dropped. Failures while looking for the end
  // records leave kPrevious; wrong counts leave an empty list; failures in the walk leave what had
  // been read so far. The search for the end record has a limit as well: a record starting 65664 +
  // 22 = 65686 bytes before the end is found, and one a byte further away is not.
  return {
      // Where the end record is.
      {"one_entry_fast_path",
       SimpleArchive({Named("only.txt")}),
       Raises::Nothing,
       "",
       {"only.txt"},
       ""},
      {"empty_file", "", Raises::ZipError, corrupt, kPrevious, ""},
      {"shorter_than_end_record", EndRecord({}).substr(0, 21), Raises::ZipError, corrupt, kPrevious,
       ""},
      {"no_end_record", Bytes(5000, 'j'), Raises::ZipError, corrupt, kPrevious, ""},
      {"end_record_alone", EndRecord({}), Raises::Nothing, "", {}, ""},
      {"end_record_alone_with_comment",
       EndRecord(emptyWithComment),
       Raises::Nothing,
       "",
       {},
       "nothing here"},
      {"empty_after_junk_without_locator",
       Bytes(40, 'j') + EndRecord({}),
       Raises::Nothing,
       "",
       {},
       ""},
      {"empty_after_too_little_room_for_locator",
       Bytes(7, 'j') + EndRecord({}),
       Raises::Nothing,
       "",
       {},
       ""},
      {"archive_comment",
       SimpleArchive({Named("a.txt")}, "the comment"),
       Raises::Nothing,
       "",
       {"a.txt"},
       "the comment"},
      {"stray_bytes_after_record", two + "stray", Raises::Nothing, "", twoNames, ""},
      {"false_record_in_comment_fits",
       SimpleArchive({Named("a.txt")}, "x" + EndRecord(fakeFits)),
       Raises::Nothing,
       "",
       {},
       ""},
      {"false_record_in_comment_runs_past_end",
       SimpleArchive({Named("a.txt")}, EndRecord(fakeRunsPast) + "tail"),
       Raises::Nothing,
       "",
       {"a.txt"},
       EndRecord(fakeRunsPast) + "tail"},
      {"record_65686_bytes_from_end", two + Bytes(65686 - 22, 'z'), Raises::Nothing, "", twoNames,
       ""},
      {"record_65687_bytes_from_end", two + Bytes(65686 - 21, 'z'), Raises::ZipError, corrupt,
       kPrevious, ""},

      // ZIP64.
      {"zip64", Zip64Archive(zip64), Raises::Nothing, "", {"big.bin", "small.txt"}, ""},
      {"zip64_record_without_signature", Zip64Archive(zip64Cases[0]), Raises::ZipError, corrupt,
       kPrevious, ""},
      {"zip64_record_cut_short", Zip64Archive(shortRecord), Raises::ReadError, readError, kPrevious,
       ""},
      {"zip64_locator_offset_too_large", Zip64Archive(zip64Cases[1]), Raises::ZipError,
       "Position/offset 9223372036854775808 is larger than maximum supported "
       "9223372036854775807.",
       kPrevious, ""},
      {"zip64_locator_offset_refused", Zip64Archive(zip64Cases[6]), Raises::ReadError, readError,
       kPrevious, std::string(40, 'c')},
      {"zip64_directory_offset_too_large", Zip64Archive(zip64Cases[2]), Raises::ZipError,
       "Position/offset 9223372036854775808 is larger than maximum supported "
       "9223372036854775807.",
       kPrevious, ""},
      {"zip64_count_zero_uses_end_record",
       zip64NoCount,
       Raises::Nothing,
       "",
       {"big.bin", "small.txt"},
       ""},
      {"zip64_offset_zero_uses_end_record",
       zip64NoOffset,
       Raises::Nothing,
       "",
       {"big.bin", "small.txt"},
       ""},
      {"zip64_local_offset_too_large",
       Zip64Archive(zip64Offset),
       Raises::ZipError,
       "Position/offset 9223372036854775808 is larger than maximum supported "
       "9223372036854775807.",
       {"big.bin", "small.txt"},
       ""},

      // Counts.
      {"split_counts",
       EndRecord(split),
       Raises::ZipError,
       "A central directory split over multiple disks is unsupported.",
       {},
       ""},
      {"zip64_split_counts",
       Zip64Archive(zip64Cases[3]),
       Raises::ZipError,
       "A central directory split over multiple disks is unsupported.",
       {},
       ""},
      {"too_many_entries",
       Zip64Archive(zip64Cases[4]),
       Raises::ZipError,
       "Encountered 2147483648 file entries; maximum supported is 2147483647.",
       {},
       ""},
      {"most_entries_claimed_but_absent",
       Zip64Archive(zip64Cases[5]),
       Raises::ZipError,
       corrupt,
       {"big.bin", "small.txt"},
       ""},

      // The walk.
      {"bad_central_signature",
       SimpleArchive({Named("a.txt"), Named("b.txt"), badSignature}),
       Raises::ZipError,
       corrupt,
       {"a.txt", "b.txt"},
       ""},
      {"directory_beyond_end",
       Bytes(30, 'j') + EndRecord(offsetBeyondEnd),
       Raises::ReadError,
       readError,
       {},
       ""},
      {"directory_beyond_end_no_entries",
       Bytes(30, 'j') + EndRecord(offsetBeyondEndNoEntries),
       Raises::Nothing,
       "",
       {},
       ""},
      {"truncated_directory",
       two.substr(0, 60) + two.substr(two.size() - 22),
       Raises::ReadError,
       readError,
       {"a.txt"},
       ""},
      {"name_runs_past_end",
       SimpleArchive({nameRunsPastEnd}),
       Raises::ReadError,
       readError,
       {""},
       ""},
      {"directory_larger_than_the_read_ahead", SimpleArchive(wide), Raises::Nothing, "", wideNames,
       ""},
      {"entry_comments_skipped",
       SimpleArchive({withComment, Named("next.txt")}),
       Raises::Nothing,
       "",
       {"commented.txt", "next.txt"},
       ""},
      {"zip64_block_of_8_then_unicode_path",
       SimpleArchive({[&] {
                        CentralHeaderFields h = Named("");
                        // Only the uncompressed size is marked, so the ZIP64 block holds a single
                        // value of 8 bytes. The reader has to step on by the block's own length to
                        // reach the path field behind it.
                        h.uncompressedSize = 0xFFFFFFFF;
                        h.extra = Zip64Block({5}) + UnicodePathBlock(1, 0, "named.txt");
                        return h;
                      }(),
                      Named("after.txt")}),
       Raises::Nothing,
       "",
       {"named.txt", "after.txt"},
       ""},
      {"zip64_block_of_16_not_last",
       SimpleArchive({Zip64Sized("a", Zip64Block({1, 2})), Named("b")}),
       Raises::Nothing,
       "",
       {"a", "b"},
       ""},
      {"extra_block_runs_past_area",
       SimpleArchive({WithExtra("a", ExtraBlock(0x5455, "12345", 100)), Named("b")}),
       Raises::Nothing,
       "",
       {"a", "b"},
       ""},
      {"unicode_path_shorter_than_5",
       SimpleArchive({WithExtra("", ExtraBlock(0x7075, Bytes("\x01\x00\x00", 3))), Named("b")}),
       Raises::Nothing,
       "",
       {"", "b"},
       ""},
      {"extra_area_with_3_trailing_bytes",
       SimpleArchive({WithExtra("a", "\x01\x00\x00"), Named("b")}),
       Raises::Nothing,
       "",
       {"a", "b"},
       ""},

      // Names.
      {"backslash_names",
       SimpleArchive({Named("dir\\sub\\f.txt"), Named("plain")}),
       Raises::Nothing,
       "",
       {"dir/sub/f.txt", "plain"},
       ""},
      {"unicode_path_fills_empty_name",
       SimpleArchive({unnamed}),
       Raises::Nothing,
       "",
       {"new/n\xC3\xA4me.txt"},
       ""},
      // A plain ASCII name beside the field is its writer's stand-in.
      {"unicode_path_names_a_plain_name",
       SimpleArchive({WithExtra(stored, UnicodePathBlock(1, Crc32OfString(stored), unicode))}),
       Raises::Nothing,
       "",
       {"new/n\xC3\xA4me.txt"},
       ""},
      {"unicode_path_never_replaces_a_utf8_name",
       SimpleArchive({[&] {
         // The field is valid and its CRC matches, so the flag alone keeps the stored name in
         // place. The backslash in that name is still turned into a slash.
         CentralHeaderFields flagged =
             WithExtra(stored, UnicodePathBlock(1, Crc32OfString(stored), unicode));
         flagged.flags = CentralFileHeader::kFlagUtf8Name;
         return flagged;
       }()}),
       Raises::Nothing,
       "",
       {"old/name.txt"},
       ""},
  };
}

class ExamineTest : public ::testing::Test {
 protected:
  // A reader that has already examined an archive, so that what survives a failure shows.
  void ExaminePrevious(TUnZipper& reader) {
    // Stored with a backslash but listed with a slash, which is how it equals kPrevious.
    reader.SetFileName(dir_.Write("previous.zip", SimpleArchive({Named("previous\\kept.txt")})));
    Examine(reader);
  }

  std::vector<std::string> Names(const TUnZipper& reader) {
    std::vector<std::string> names;
    for (int i = 0; i < reader.Entries().Count(); ++i)
      names.emplace_back(reader.Entries()[i].ArchiveFileName());
    return names;
  }

  // Each entry as it is read, and whether the archive was found sound first.
  struct TSeen : TEntryVisitor {
    // Has to come once the whole directory is known to be good and before the first entry, since
    // Entry checks for it. The count is that of the archive, even if the visitor stops early.
    void Ready(int entries) override {
      ready = true;
      EXPECT_EQ(entries, static_cast<int>(expected));
    }
    bool Entry(int index, const TFullZipFileEntry& entry) override {
      EXPECT_TRUE(ready);
      // Compared before the name is added, so indexes must start at 0 and rise by one without
      // gaps.
      EXPECT_EQ(index, static_cast<int>(names.size()));
      names.emplace_back(entry.ArchiveFileName());
      // False ends the reading, after the current entry has been recorded. The default of -1
      // equals no size, so all entries are visited.
      return static_cast<int>(names.size()) != stopAfter;
    }
    bool ready = false;
    std::size_t expected = 0;
    int stopAfter = -1;
    std::vector<std::string> names;
  };

  // The reading that keeps no entries: the same entries, or the same error before any entry.
  void ExpectEachAlike(const std::string& path, const Case& c, const std::string& expected) {
    TUnZipper reader;
    reader.SetFileName(path);
    TSeen seen;
    // Matters only where the reading succeeds. In failing rows this list describes what Examine
    // leaves behind, and Ready must not be called at all.
    seen.expected = c.entriesAfter.size();
    try {
      EXPECT_TRUE(ExamineEach(reader, seen));
      EXPECT_EQ(c.raises, Raises::Nothing);
      EXPECT_EQ(seen.names, c.entriesAfter);
      EXPECT_EQ(reader.FileComment(), c.comment);
    } catch (const Exception& e) {
      // Either error type is accepted here and only the message is compared; the type is checked
      // by the test that calls this.
      EXPECT_NE(c.raises, Raises::Nothing) << e.Message();
      EXPECT_EQ(e.Message(), expected);
      // This is where the two readings differ: for the archive with a bad third header, Examine
      // leaves a.txt and b.txt in its list, while here the visitor must hear of neither.
      EXPECT_FALSE(seen.ready);
      EXPECT_TRUE(seen.names.empty());
    }
    EXPECT_EQ(reader.Entries().Count(), 0);
  }

  TempDir dir_;
};

TEST_F(ExamineTest, ArchivesFromTheBuilder) {
  const char* seedDir = std::getenv("FENDREL_FUZZ_SEEDS");  // the fuzzer's seed corpus
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Writes each archive under its case name for the fuzzer, and only when the variable is set.
    // The directory must exist already, as the stream does not create it and a failed write goes
    // unnoticed.
    if (seedDir)
      std::ofstream(std::filesystem::path(seedDir) / c.name, std::ios::binary) << c.archive;
    TUnZipper reader;
    // Must come before the new file name is set, because it sets its own and fills the list whose
    // survival is tested.
    ExaminePrevious(reader);
    const std::string path = dir_.Write(std::string(c.name) + ".zip", c.archive);
    reader.SetFileName(path);
    const std::string expected = Replace(c.message, "{file}", path);
    try {
      Examine(reader);
      EXPECT_EQ(c.raises, Raises::Nothing) << "examined without error";
    } catch (const EZipError& e) {
      EXPECT_EQ(c.raises, Raises::ZipError) << e.Message();
      EXPECT_EQ(e.Message(), expected);
    } catch (const EReadError& e) {
      EXPECT_EQ(c.raises, Raises::ReadError) << e.Message();
      EXPECT_EQ(e.Message(), expected);
    }
    // Reached after success and failure alike, since both expected errors are caught above. Any
    // other exception type leaves the test and fails it.
    EXPECT_EQ(Names(reader), c.entriesAfter);
    EXPECT_EQ(reader.FileComment(), c.comment);
    EXPECT_EQ(reader.FileName(), path);
    ExpectEachAlike(path, c, expected);
    // The reader stays usable, and the archive was closed: it can be removed at once.
    std::filesystem::remove(path);
    // The same reader is used once more, so a failure must not leave behind anything that spoils
    // the next examination.
    ExaminePrevious(reader);
    EXPECT_EQ(Names(reader), kPrevious);
  }
}

TEST_F(ExamineTest, EntryFieldsFromHeadersAndZip64Blocks) {
  Zip64ArchiveLayout layout;
  CentralHeaderFields big =
      Zip64Sized("big.bin", Zip64Block({0x123456789Aull, 0xFFFFFFFFFull, 0x7FFFFFFFFFFFFFFFull}));
  // Zip64Sized marks the sizes only, and the third value in the block is read as the offset only
  // if this field is marked too. That value is the largest offset accepted; one more is an error
  // in the table above.
  big.localHeaderOffset = 0xFFFFFFFF;
  big.flags = 0x0808;
  big.crc32 = 0xAABBCCDD;
  // The high byte names the writer's system, 0x0A or 10, which is what OS() must return; the low
  // byte is the version, 45.
  big.versionMadeBy = 0x0A2D;
  big.externalAttributes = 0x20;
  const std::string stored = "caf\x82";
  CentralHeaderFields named =
      WithExtra(stored, UnicodePathBlock(1, Crc32OfString(stored), "caf\xC3\xA9"));
  CentralHeaderFields wrongCrc = WithExtra("w", UnicodePathBlock(1, 1, "other"));
  // The CRC is right here, so the version 2 alone has to make the reader ignore the field. In the
  // entry before, the version is right and the CRC wrong.
  CentralHeaderFields wrongVersion =
      WithExtra("v", UnicodePathBlock(2, Crc32OfString("v"), "other"));
  // Of several Unicode path blocks, the last one whose CRC matches wins.
  CentralHeaderFields several = WithExtra(
      "m", UnicodePathBlock(1, Crc32OfString("m"), "first") + UnicodePathBlock(1, 7, "wrong") +
               UnicodePathBlock(1, Crc32OfString("m"), "last") +
               UnicodePathBlock(2, Crc32OfString("m"), "version 2"));
  // The checks below go by index and depend on this order.
  layout.headers = {big, named, wrongCrc, wrongVersion, several};
  TUnZipper reader;
  reader.SetFileName(dir_.Write("fields.zip", Zip64Archive(layout)));
  Examine(reader);
  ASSERT_EQ(reader.Entries().Count(), 5);
  const TFullZipFileEntry& e = reader.Entries()[0];
  EXPECT_EQ(e.Size(), 0x123456789A);
  EXPECT_EQ(e.CompressedSize(), 0xFFFFFFFFF);
  EXPECT_EQ(e.LocalHeaderOffset(), 0x7FFFFFFFFFFFFFFF);
  EXPECT_EQ(e.BitFlags(), 0x0808);
  EXPECT_EQ(e.Crc32(), 0xAABBCCDDu);
  EXPECT_EQ(e.OS(), 10);
  EXPECT_EQ(e.Attributes(), 0x20u);
  // A name in a legacy code page is shown by its Unicode path field; its bytes stay.
  EXPECT_EQ(reader.Entries()[1].ArchiveFileName(), "caf\xC3\xA9");
  EXPECT_EQ(reader.Entries()[1].StoredName(), stored);
  EXPECT_EQ(reader.Entries()[1].UTF8ArchiveFileName(), "caf\xC3\xA9");
  EXPECT_EQ(reader.Entries()[2].UTF8ArchiveFileName(), "w");
  EXPECT_EQ(reader.Entries()[3].UTF8ArchiveFileName(), "v");
  EXPECT_EQ(reader.Entries()[4].UTF8ArchiveFileName(), "last");
}

// What fendrel-list's long and JSON forms show: the header's fields as stored, the extra
// blocks' IDs in order, and the entry's comment, which may run past the end of the file.
TEST_F(ExamineTest, StoredFieldsExtraIdsAndComments) {
  // The two blocks have the IDs 0x0001 and 0x7075, and ExtraIds must give them in this order.
  CentralHeaderFields full = Zip64Sized("full.txt", Zip64Block({5}) + UnicodePathBlock(1, 0, "x"));
  full.versionMadeBy = 0x0A2D;
  full.versionNeeded = 45;
  full.internalAttributes = 1;
  full.modDate = 0x01A0;  // month 13: no real date, kept as stored
  // 23:59:58, the last time this format can express: 23 << 11 | 59 << 5 | 29, with seconds counted
  // in twos.
  full.modTime = 0xBF7D;
  // The top bit is set, so the value stays right only if it is handled as unsigned 32 bits.
  full.externalAttributes = 0x81ED0010;
  full.comment = "an entry comment";
  CentralHeaderFields plain = Named("plain.txt");
  CentralHeaderFields runsOff = Named("last.txt");
  runsOff.comment = "cut";
  // Only 3 bytes of comment and the end record follow, so the comment cannot be had in full and
  // must come back empty, not as "cut". Unlike a name that runs past the end, this is no error and
  // the entry stays. It has to be the last entry, since no header could be found after it.
  runsOff.commentLengthOverride = 60000;
  TUnZipper reader;
  reader.SetFileName(dir_.Write("stored.zip", SimpleArchive({full, plain, runsOff})));
  Examine(reader);
  ASSERT_EQ(reader.Entries().Count(), 3);
  const TFullZipFileEntry& e = reader.Entries()[0];
  const TStoredFields& f = e.Stored();
  EXPECT_EQ(std::make_tuple(f.method, f.versionMadeBy, f.versionNeeded, f.internalAttributes),
            std::make_tuple(8, 0x0A2D, 45, 1));
  EXPECT_EQ(std::make_tuple(f.dosDate, f.dosTime, f.externalAttributes),
            std::make_tuple(0x01A0, 0xBF7D, 0x81ED0010u));
  EXPECT_EQ(std::vector<std::uint16_t>(e.ExtraIds().begin(), e.ExtraIds().end()),
            (std::vector<std::uint16_t>{0x0001, 0x7075}));
  EXPECT_EQ(e.Comment(), "an entry comment");
  EXPECT_TRUE(reader.Entries()[1].ExtraIds().empty());
  EXPECT_EQ(reader.Entries()[1].Comment(), "");
  EXPECT_EQ(reader.Entries()[2].ArchiveFileName(), "last.txt");
  EXPECT_EQ(reader.Entries()[2].Comment(), "");
}

TEST_F(ExamineTest, EachEntryUntilTheVisitorEnds) {
  const std::string path =
      dir_.Write("three.zip", SimpleArchive({Named("a"), Named("b\\c"), Named("d")}));
  TUnZipper reader;
  reader.SetFileName(path);
  TSeen all;
  all.expected = 3;
  EXPECT_TRUE(ExamineEach(reader, all));
  EXPECT_EQ(all.names, (std::vector<std::string>{"a", "b/c", "d"}));
  TSeen two;
  // Still 3, although only two entries will be visited: Ready reports the whole archive.
  two.expected = 3;
  two.stopAfter = 2;
  // False means that the visitor ended the reading, not that an error occurred; errors are thrown.
  EXPECT_FALSE(ExamineEach(reader, two));
  EXPECT_EQ(two.names, (std::vector<std::string>{"a", "b/c"}));
  // Closed either way.
  std::filesystem::remove(path);
}

// The reader opens nothing: without a name for its messages it examines no stream, and the
// entries of the examination before stay.
TEST_F(ExamineTest, NoNameNoExamination) {
  TUnZipper reader;
  ExaminePrevious(reader);
  reader.SetFileName("");
  const std::string bytes = SimpleArchive({Named("a")});
  TMemoryStream stream({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  try {
    // The archive in the stream is good, so the missing name is the only reason to refuse it.
    reader.Examine(stream);
    FAIL();
  } catch (const EZipError& e) {
    EXPECT_EQ(e.Message(), "No archive filename for examine operation.");
  }
  EXPECT_EQ(Names(reader), kPrevious);
}

}  // namespace
}  // namespace fendrel

namespace fendrel {
namespace {

std::string DataFile(const std::string& name) {
  // The build must define FENDREL_TEST_DATA as a string with the directory of the stored archives.
  return std::string(FENDREL_TEST_DATA) + "/" + name;
}

// Archives written by real tools: what their ZIP64 blocks and names give.
TEST(RealArchivesTest, Zip64BlocksFromRealWriters) {
  struct Expected {
    std::string name;
    // A negative offset means that the test does not check it.
    std::int64_t size, localHeaderOffset;
  };
  struct Case {
    std::string archive;
    std::vector<Expected> entries;
  };
  // In the first archive the offsets grow by 59 bytes plus the size of the part before: 0 + 59 +
  // 10 = 69 and 69 + 59 + 11 = 139.
  const Case cases[] = {
      {"python-zip64.zip", {{"part0.txt", 10, 0}, {"part1.txt", 11, 69}, {"part2.txt", 12, 139}}},
      {"info-zip-zip64.zip",
       {{"readme.txt", 6, 0},
        {"docs/", 0, -1},
        {"docs/guide.md", 10, -1},
        {"docs/deep/", 0, -1},
        {"docs/deep/zeros.bin", 3000, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    TUnZipper reader;
    reader.SetFileName(DataFile(c.archive));
    Examine(reader);
    // Stops the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(reader.Entries().Count(), static_cast<int>(c.entries.size()));
    for (int i = 0; i < reader.Entries().Count(); ++i) {
      const TFullZipFileEntry& e = reader.Entries()[i];
      EXPECT_EQ(e.ArchiveFileName(), c.entries[i].name);
      EXPECT_EQ(e.Size(), c.entries[i].size);
      if (c.entries[i].localHeaderOffset >= 0) {
        EXPECT_EQ(e.LocalHeaderOffset(), c.entries[i].localHeaderOffset);
      }
    }
  }
}

TEST(RealArchivesTest, CommentAndUtf8Flag) {
  TUnZipper reader;
  reader.SetFileName(DataFile("info-zip-comment.zip"));
  Examine(reader);
  EXPECT_EQ(reader.FileComment(), "A comment written by zip -z");
  // The same reader goes on to an archive without a comment, so the empty comment expected at the
  // end also shows that the first archive's one was dropped.
  reader.SetFileName(DataFile("python-utf8.zip"));
  Examine(reader);
  ASSERT_EQ(reader.Entries().Count(), 3);
  // 0x0800 is the flag that marks a name as UTF-8, so the name below must come through byte for
  // byte.
  EXPECT_EQ(reader.Entries()[0].BitFlags() & 0x0800, 0x0800);
  EXPECT_EQ(reader.Entries()[0].ArchiveFileName(),
            "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC/"
            "\xCE\xBA\xCE\xB5\xCE\xAF\xCE\xBC\xCE\xB5\xCE\xBD\xCE\xBF.txt");
  EXPECT_EQ(reader.FileComment(), "");
}

}  // namespace
}  // namespace fendrel
