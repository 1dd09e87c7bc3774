/*
 * Builds small zip archives with one chosen oddity each, runs the archive check over them, and
 * compares the findings it reports with the ones expected. Helper functions shape an entry or a
 * layout, FullArchive turns that into bytes, a temporary file carries them to the check, and a
 * collecting sink keeps what comes back as text. One table of cases feeds two tests: a
 * parameterised one that compares finding ids in any order, and one that compares the full text,
 * in order, with a recorded file. The remaining tests cover what a table row cannot show, such as
 * the memory bound, the order of findings among thousands of entries, and archives made by real
 * writers.
 */
#include "check/archive_check.h"
#include "check/finding_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "tests/support/full_archive_builder.h"
#include "tests/support/temp_file.h"
#include "zip/crc32.h"
#include "zip/little_endian.h"

namespace fendrel {
namespace {

using namespace fendrel::test;

// The check of an archive the test wrote as a file, opened as the archive source opens it.
TCheckSummary CheckArchive(const std::string& path, const TCheckOptions& options,
                           TFindingSink& sink) {
  // The share mode keeps other writers out while the check reads. The call below has four
  // arguments, so it goes to the overload that takes a stream and not back into this helper; the
  // path is passed along for use in messages.
  TFileStream stream(path, TFileOpenMode::fmOpenReadShareDenyWrite);
  return CheckArchive(stream, path, options, sink);
}

// Keeps findings as strings of its own, so a test can look at them after the check has returned or
// thrown. The vectors grow in the order the findings are told, and a test that wants another order
// sorts a copy.
class TCollect : public TFindingSink {
 public:
  void Finding(const TFinding& f) override {
    ids.push_back(std::string(f.id));
    // Gives lines such as "error path.parent [150] ../up: ..." that the tests match by prefix or
    // in full. A finding about the archive as a whole, such as a gap, shows entry -1 and an empty
    // name.
    lines.push_back(std::string(SeverityName(f.severity)) + " " + std::string(f.id) + " [" +
                    std::to_string(f.entry) + "] " + std::string(f.name) + ": " + f.message);
    // Copies the line just added, so it has to come after the push above. Informational findings
    // stay in ids and lines but are left out here.
    if (f.severity != TSeverity::kInfo) noisy.push_back(lines.back());
  }
  std::vector<std::string> ids;
  std::vector<std::string> lines;
  std::vector<std::string> noisy;  // errors and warnings
};

// The default data is 9 bytes long, and several cases count on that: the zip64 blocks that hold 9
// and the total-size case would no longer fit if the text changed length.
EntryFields File(std::string name, Bytes data = "some text") {
  EntryFields e;
  e.name = std::move(name);
  e.data = std::move(data);
  return e;
}

// Flagged UTF-8, so that no legacy code page reads its bytes.
EntryFields Utf8(std::string name) {
  EntryFields e = File(std::move(name));
  // Bit 11 of the general purpose flags declares the name to be UTF-8.
  e.flags = 0x0800;
  return e;
}

// A symbolic link is an ordinary entry whose data is the link's target and whose Unix mode says
// link. The mode sits in the high 16 bits of the external attributes: octal 0120777 is 0xA1FF, so
// the field becomes 0xA1FF0000.
EntryFields Link(std::string name, Bytes target) {
  EntryFields e = File(std::move(name), std::move(target));
  e.externalAttributes = 0120777u << 16;
  return e;
}

// Only the entries are set; whatever else the layout holds keeps its default until With changes
// it.
ArchiveLayout Of(std::vector<EntryFields> entries) {
  ArchiveLayout layout;
  layout.entries = std::move(entries);
  return layout;
}

// Takes the layout by value, lets the change edit that copy, and hands it back, so a case can
// alter one field inside a table row without a named variable. The changes are lambdas taking
// auto&, which spares them the type's name.
template <typename Change>
ArchiveLayout With(ArchiveLayout layout, Change change) {
  change(layout);
  return layout;
}

// Two archives back to back in the tail: the comment of the real end record holds a second
// one that counts only the first header, and the reader takes the one nearest the end.
Bytes TwoEndRecords() {
  Bytes real = FullArchive(Of({File("first.txt"), File("second.txt")}));
  // The archive built above has no comment, so its end record is exactly the last kSize bytes.
  // With a comment this position would be wrong.
  const std::size_t end = real.size() - EndOfCentralDirRecord::kSize;
  const std::uint32_t directory = le::U32(reinterpret_cast<const std::uint8_t*>(real.data()) + end +
                                          EndOfCentralDirRecord::kOffCentralDirOffset);
  EndRecordFields fake;
  fake.entriesThisDisk = fake.totalEntries = 1;
  // Both end records point at the same directory, so they differ in how much of it they claim and
  // not in where it starts.
  fake.centralDirOffset = directory;
  // One central header: 46 fixed bytes plus the 9 characters of "first.txt", with no extra field
  // or comment.
  fake.centralDirSize = 46 + 9;
  const Bytes fakeRecord = EndRecord(fake);
  // The last two bytes of an end record without a comment are its comment length, here zero. They
  // are replaced by the size of the second record, which is then appended as the comment, so the
  // outer record stays well formed and runs exactly to the end of the file.
  real.erase(real.size() - 2);
  PutU16(real, static_cast<std::uint16_t>(fakeRecord.size()));
  return real + fakeRecord;
}

// A zip64 extra block with two 64-bit sizes. The format fixes their order, uncompressed before
// compressed.
Bytes WideBlock(std::uint64_t uncompressed, std::uint64_t compressed) {
  Bytes data;
  PutU64(data, uncompressed);
  PutU64(data, compressed);
  return ExtraBlock(ExtraFieldHeader::kZip64ExtendedInfoId, data);
}

// The end record's field at offset, overwritten.
Bytes WithEndField(Bytes archive, std::size_t offset, std::uint16_t value) {
  // Counts back from the end of the file, so the archive must end in an end record without a
  // comment. The value is stored little-endian: 1 becomes the bytes 01 00.
  const std::size_t at = archive.size() - EndOfCentralDirRecord::kSize + offset;
  archive[at] = static_cast<char>(value & 0xFF);
  archive[at + 1] = static_cast<char>(value >> 8);
  return archive;
}

// Makes a record unrecognisable by changing the first byte of its signature and nothing else, so
// lengths and offsets elsewhere stay true. It takes the last occurrence, since the end records
// follow the entries' data. The signature must be present, because the result of rfind is used as
// an index unchecked.
Bytes Without(Bytes archive, const Bytes& signature) {
  const std::size_t at = archive.rfind(signature);
  archive[at] = 'X';
  return archive;
}

// One archive and what the check should say about it. The parameterised test compares ids as
// sorted lists, so an id listed twice means two findings are expected.
struct Case {
  // Becomes part of the test's name and of a seed file's name, so it has to be unique in the table
  // and made of letters, digits and underscores only.
  const char* name;
  Bytes archive;
  std::vector<std::string> ids;  // in any order
  // Overrides options.deep when the case runs, so the depth is chosen here and not in options.
  bool deep = true;
  TCheckOptions options = {};
  bool fails = false;  // the examination fails: the findings come before its error
};

// The examinations that fail, each with what its records show.
std::vector<Case> FailingCases() {
  const Bytes good = FullArchive(Of({File("a.txt"), File("b.txt")}));
  // The zip64 variant carries a zip64 end record and a locator beside the plain end record. The
  // cases below break one of the two by its signature.
  const Bytes zip64 = FullArchive(With(Of({File("a.txt")}), [](auto& s) { s.zip64 = true; }));
  const Bytes locator = "PK\x06\x07";
  EndRecordFields stray;
  stray.entriesThisDisk = stray.totalEntries = 1;
  // Too small for the one entry it counts, as a central header takes 46 bytes before its name. The
  // record therefore cannot describe a real directory, although it stands nearest the end of the
  // file.
  stray.centralDirSize = 40;
  return {
      {"counts_differ_on_disk_0",
       WithEndField(good, EndOfCentralDirRecord::kOffEntriesThisDisk, 1),
       {"eocd.found", "eocd.counts"}},
      {"zip64_markers_without_locator",
       Without(zip64, locator),
       {"eocd.found", "eocd.zip64-missing"}},
      {"zip64_locator_one_byte_off",
       FullArchive(With(Of({File("a.txt")}),
                        [](auto& s) {
                          s.zip64 = true;
                          // The locator belongs directly before the end record. One byte between
                          // them moves it away from the place where it is looked for, while its
                          // signature stays intact.
                          s.beforeEndRecord = Bytes(1, '\0');
                        })),
       {"eocd.found", "eocd.zip64-locator"}},
      {"prefix_not_counted", Bytes(138, 'x') + good, {"eocd.found", "layout.directory-moved"}},
      {"two_archives_joined",
       good + FullArchive(Of({File("c.txt")})),
       {"eocd.found", "eocd.found", "layout.directory-moved"}},
      {"a_stray_end_record_after_the_real_one",
       good + EndRecord(stray),
       {"eocd.found", "eocd.found"}},
      {"zip64_locator_points_to_nothing",
       Without(zip64, "PK\x06\x06"),
       {"eocd.found", "eocd.zip64-missing"}},
      {"no_end_record", "not an archive at all, just text", {}},
  };
}

// The full table. Entries that need more than a name and data are prepared first, and the rows
// then combine them into archives. Some archives appear twice, once deep and once with deep set to
// false, to fix which findings need the deep pass. The failing cases are added at the end.
std::vector<Case> Cases() {
  const std::string nfc = "caf\xC3\xA9.txt";   // é as one code point
  const std::string nfd = "cafe\xCC\x81.txt";  // e and a combining acute accent
  EntryFields upath = File("plain.txt");
  // Version 1 and a checksum that matches the header's name make this block valid, so a reader
  // that honours it sees "other.txt" where another sees "plain.txt".
  upath.centralExtra = UnicodePathBlock(1, Crc32OfString("plain.txt"), "other.txt");
  EntryFields localName = File("good.txt");
  // The directory says good.txt and the local header evil.exe. The mismatch is expected from a
  // deep check only; the fast row for the same archive expects nothing.
  localName.localName = "evil.exe";
  EntryFields localFields = File("a.txt");
  // Checksum and method both differ from the directory, yet the case expects a single finding for
  // the two.
  localFields.localCrc = 0xDEADBEEF;
  localFields.localMethod = 8;
  EntryFields described = File("d.txt");
  described.descriptor = true;
  EntryFields describedBare = File("e.txt");
  describedBare.descriptor = true;
  // A data descriptor may come with or without its signature. Both forms sit in one archive that
  // must give no findings.
  describedBare.descriptorSignature = false;
  EntryFields covering = File("cover.txt", Bytes(10, 'x'));
  // The entry has 10 bytes of data but claims 40, so it reaches 30 bytes further, exactly the
  // fixed part of the next local header. Both sizes are raised together, since a stored entry
  // whose two sizes differ would give size.impossible as well.
  covering.compressedSize = covering.size = 40;  // covers the next entry's header
  // The local header keeps the true size, which is why a deep check also reports
  // header.local-fields and the fast one reports the overlap alone.
  covering.localSize = 10;
  EntryFields shared = File("again.txt");
  // The entry's own local header is still written but no longer pointed to, so the case expects a
  // gap besides the overlap and the name mismatch.
  shared.offset = 0;  // the first entry's local header
  EntryFields runsIn = File("last.txt", Bytes(10, 'x'));
  // As the last entry it has no neighbour to cover: the 20 bytes claimed beyond its data run into
  // the central directory.
  runsIn.compressedSize = runsIn.size = 30;
  runsIn.localSize = 10;
  EntryFields far = File("far.txt");
  // Far past the end of this small file. No entry then accounts for the bytes at the start, so
  // they are expected to be reported as a prefix too.
  far.offset = 1000000;
  EntryFields gapAfter = File("first.txt");
  gapAfter.after = "PK\x03\x04 a hidden entry";
  EntryFields stored = File("stored.txt", "abcd");
  // Stored data is not compressed, so 4 bytes cannot stand for 5. The local header is given the
  // same 5 to keep a second finding out of the case.
  stored.size = 5;
  stored.localSize = 5;
  EntryFields inflated = File("bomb.bin", "\x03\x00");
  inflated.method = 8;
  // Deflate expands by at most about 1032 to 1, so data this short cannot give a million bytes.
  // That makes the size impossible and not merely suspicious.
  inflated.size = 1000000;
  inflated.localSize = 1000000;
  EntryFields ratio = File("zeros.bin", Bytes(10000, 'z'));
  ratio.method = 8;
  // 10,000 bytes to 5,000,000 is 500 to 1: within what deflate can do, so size.impossible must not
  // appear, but above the ratio the check accepts by default.
  ratio.size = 5000000;
  ratio.localSize = 5000000;
  EntryFields encrypted = File("secret.txt", Bytes(21, 'e'));
  encrypted.flags = 0x0001;
  // Traditional zip encryption puts a 12-byte header before the data, so 21 stored bytes hold 9 of
  // content. The difference between the sizes is right here and must not be reported.
  encrypted.size = 9;
  encrypted.localSize = 9;
  EntryFields aes = File("aes.txt", Bytes(40, 'a'));
  // Method 99 marks AES encryption. This entry does not set the encryption flag bit, so the method
  // is what gives it away.
  aes.method = 99;
  aes.localMethod = 99;
  aes.centralExtra = ExtraBlock(0x9901,
                                "\x02\x00"
                                "AE\x03\x08\x00");
  EntryFields describedOtherwise = File("d.txt");
  describedOtherwise.descriptor = true;
  // The descriptor says 99 for data that is 9 bytes long.
  describedOtherwise.descriptorSize = 99;
  EntryFields localBesideDescriptor = File("d.txt");
  localBesideDescriptor.descriptor = true;
  // With a descriptor after the data, the local header's own size is not the one to rely on; a
  // wrong 77 there is a finding of its own kind, and one the fast check does not give.
  localBesideDescriptor.localSize = 77;
  EntryFields twoLocalZip64 = File("two.txt");
  // The two blocks say the same thing, so it is the repetition itself that is expected to be
  // found, not a contradiction.
  twoLocalZip64.localExtra = Zip64Block({9, 9}) + Zip64Block({9, 9});
  EntryFields twoZip64 = File("two.txt");
  twoZip64.centralExtra = Zip64Block({9}) + Zip64Block({9});
  EntryFields upathVersion2 = File("plain.txt");
  // Version 1 is the one defined for this block. A block with another version is to be ignored,
  // and since it holds a different name, that is worth a finding.
  upathVersion2.centralExtra = UnicodePathBlock(2, Crc32OfString("plain.txt"), "other.txt");
  EntryFields upathOtherCrc = File("plain.txt");
  upathOtherCrc.centralExtra = UnicodePathBlock(1, 0x12345678, "other.txt");
  EntryFields upathSameName = File("plain.txt");
  // Wrong in version and checksum alike, but it repeats the header's name. Ignoring it changes
  // nothing, so no finding is expected.
  upathSameName.centralExtra = UnicodePathBlock(2, 0, "plain.txt");
  EntryFields folderByName = File("dir/", "data");
  EntryFields folderByMode = File("dir", "data");
  // Octal 040755 is a directory's mode. The name has no trailing slash, so the mode alone makes
  // this a folder.
  folderByMode.externalAttributes = 040755u << 16;
  // Readers that read the high word as a mode whatever the host: made by DOS (0) and macOS (19).
  EntryFields folderByModeFromDos = folderByMode;
  // The high byte names the host and the low byte the format version times ten: 0x0014 is host 0,
  // version 2.0.
  folderByModeFromDos.versionMadeBy = 0x0014;
  EntryFields folderByModeFromMac = folderByMode;
  folderByModeFromMac.versionMadeBy = (19 << 8) | 20;
  // From folder "a" the target "c" stays inside the archive, so the link itself is all there is to
  // report.
  EntryFields linkFromDos = Link("a/b", "c");
  linkFromDos.versionMadeBy = 0x0014;
  EntryFields fileByModeFromDos = File("file", "data");
  fileByModeFromDos.versionMadeBy = 0x0014;
  // A regular file's mode in the high word and the DOS archive bit in the low one. This is the
  // counterpart to the folder and link cases: reading the mode despite the DOS host must not turn
  // a plain file into a finding.
  fileByModeFromDos.externalAttributes = (0100644u << 16) | 0x20;
  EntryFields folderByDos = File("dir", "data");
  folderByDos.versionMadeBy = 0x0014;
  // The high word is zero, so the DOS directory bit 0x10 is what makes this a folder.
  folderByDos.externalAttributes = 0x10;
  EntryFields emptyFolder = File("dir/", "");
  emptyFolder.externalAttributes = (040755u << 16) | 0x10;
  EntryFields emptyFolderDeflated = File("dir2/", "\x03\x00");
  emptyFolderDeflated.method = 8;
  // A folder written with deflate has some compressed bytes though its content is empty. The case
  // holds that such a folder does not count as holding data.
  emptyFolderDeflated.size = 0;
  emptyFolderDeflated.localSize = 0;
  emptyFolderDeflated.externalAttributes = (040755u << 16) | 0x10;
  EntryFields encryptedLocally = File("a.txt");
  // Bit 0 is set in the local header and not in the directory, so the two headers disagree on
  // whether the data is encrypted.
  encryptedLocally.localFlags = 0x0001;
  EntryFields commentWithHeader = File("a.txt");
  CentralHeaderFields hidden;
  hidden.name = "hidden.exe";
  // The comment is a whole central header for another name. A tool that scans for signatures
  // instead of following the lengths could take it for an entry.
  commentWithHeader.comment = CentralHeader(hidden);
  EntryFields wide = File("wide.txt");
  wide.localExtra = WideBlock(9, 9);
  // The marker that sends a reader to the zip64 block, whose 9 and 9 match the data. The case
  // expects no finding, so the marker must not be compared as if it were a size.
  wide.localSize = 0xFFFFFFFF;
  wide.localCrc = std::nullopt;

  std::vector<Case> cases = {
      {"clean", FullArchive(Of({File("a.txt"), File("dir/b.txt")})), {}},
      {"clean_with_descriptors", FullArchive(Of({described, describedBare, File("f.txt")})), {}},
      {"clean_zip64", FullArchive(With(Of({File("a.txt")}), [](auto& s) { s.zip64 = true; })), {}},
      {"local_zip64_sizes", FullArchive(Of({wide})), {}},
      {"nested_archive_stored",
       FullArchive(Of({File("inner.zip", FullArchive(Of({File("x")})))})),
       {}},
      {"parent", FullArchive(Of({File("../../etc/passwd")})), {"path.parent"}},
      {"parent_by_backslash",
       FullArchive(Of({File("a\\..\\..\\x")})),
       {"path.parent", "path.backslash"}},
      {"absolute_slash", FullArchive(Of({File("/etc/passwd")})), {"path.absolute"}},
      {"absolute_drive", FullArchive(Of({File("C:/Windows/x.dll")})), {"path.absolute"}},
      {"absolute_unc",
       FullArchive(Of({File("\\\\server\\share\\x")})),
       {"path.absolute", "path.backslash"}},
      {"absolute_device_path", FullArchive(Of({File("//?/C:/x")})), {"path.absolute"}},
      {"reserved_device", FullArchive(Of({File("docs/con.txt")})), {"path.reserved"}},
      {"reserved_trailing_dot", FullArchive(Of({File("name./x")})), {"path.reserved"}},
      {"nul_inside", FullArchive(Of({File(std::string("safe.txt\0.exe", 13))})), {"name.nul"}},
      {"control_character", FullArchive(Of({File("line\nbreak.txt")})), {"name.control"}},
      {"c1_control",
       FullArchive(Of({File("a\xC2\x85"
                            "b")})),
       {"name.control"}},
      {"bidi_override", FullArchive(Of({File("invoice\xE2\x80\xAEtxt.exe")})), {"name.bidi"}},
      {"duplicate", FullArchive(Of({File("a.txt"), File("b.txt"), File("a.txt")})), {"dup.exact"}},
      {"duplicate_by_case", FullArchive(Of({File("README"), File("ReadMe")})), {"dup.case"}},
      {"duplicate_by_nfc", FullArchive(Of({File(nfc), File(nfd)})), {"dup.nfc"}},
      {"duplicate_by_case_beyond_ascii",
       FullArchive(Of({File("\xC3\x89T\xC3\x89"), File("\xC3\xA9t\xC3\xA9")})),
       {"dup.case"}},
      // Names in a legacy code page are judged as read: a 0x5C inside a Japanese character is
      // no backslash, and two names that differ only in case collide.
      {"legacy_names_read_in_their_code_page",
       FullArchive(Of({File("\x95\x5c\x8e\xa6.txt"), File("\x8e\x91\x97\xbf.doc"),
                       File("\x8e\xca\x90\x5e.jpg")})),
       {"name.codepage"}},
      {"legacy_names_collide_by_case",
       FullArchive(Of({File("\x8e\xe2\xe7\xa5\xe2.txt"), File("\x8e\x92\x97\x85\x92.txt")})),
       {"name.codepage", "dup.case"}},
      {"legacy_names_read_as_well_in_another_page",
       FullArchive(Of({File("\x8e\x91\x8e\x8b\x89\x8d/\x83\x85\x87.doc"),
                       File("\x9a\x8e\x85\x90\x85\x9a.jpg"), File("\x98\x99\x89\x8e\x84.xls")})),
       {"name.codepage", "name.codepage-ambiguous"}},
      // Names that differ only where they are not UTF-8 are one name to readers that take
      // them as UTF-8; beside them, names that differ elsewhere too.
      {"one_name_as_utf8",
       FullArchive(Of({File("a\x80"
                            "b.txt"),
                       File("a\xc7"
                            "b.txt")})),
       {"name.codepage", "dup.other-reading"}},
      {"two_names_as_utf8",
       FullArchive(Of({File("a\x80"
                            "b.txt"),
                       File("a\xc7"
                            "bc.txt")})),
       {"name.codepage"}},
      // Read in 866, "С" and "Т" are two letters; in 437 they are "æ" and "Æ", which Windows
      // takes for one name.
      {"one_name_in_437_on_windows",
       FullArchive(Of({Utf8("\xC3\x86"
                            "b.txt"),
                       File("\x91"
                            "b.txt"),
                       File("\x8e\xe2\xe7\xa5\xe2.doc"),
                       File("\x84\xae\xaa\xe3\xac\xa5\xad\xe2\xeb.txt")})),
       {"name.codepage", "dup.other-reading"}},
      {"one_name_on_windows",
       FullArchive(Of({File("report."), File("Report"), File("a?b"), File("a_b")})),
       {"path.reserved", "dup.other-reading", "path.windows-char", "dup.other-reading"}},
      {"two_names_on_windows",
       FullArchive(Of({File("report.txt"), File("report"), File("a_b")})),
       {}},
      {"local_name_differs", FullArchive(Of({localName})), {"name.local-mismatch"}},
      {"local_name_differs_fast", FullArchive(Of({localName})), {}, false},
      {"unicode_path_differs", FullArchive(Of({upath})), {"name.upath-mismatch"}},
      {"local_fields_differ", FullArchive(Of({localFields})), {"header.local-fields"}},
      {"no_local_header", FullArchive(Of({far})), {"layout.past-eof", "layout.prefix"}},
      {"data_covers_next_entry",
       FullArchive(Of({covering, File("next.txt")})),
       {"layout.overlap", "header.local-fields"}},
      {"overlap_found_fast",
       FullArchive(Of({covering, File("next.txt")})),
       {"layout.overlap"},
       false},
      {"two_entries_one_header",
       FullArchive(Of({File("first.txt"), shared})),
       {"layout.overlap", "name.local-mismatch", "layout.gap"}},
      {"data_runs_into_directory",
       FullArchive(Of({File("a.txt"), runsIn})),
       {"layout.past-cd", "header.local-fields"}},
      {"prefix_program",
       FullArchive(With(Of({File("a.txt")}), [](auto& s) { s.prefix = "MZ\x90\x00 stub"; })),
       {"layout.prefix"}},
      {"gap_between_entries", FullArchive(Of({gapAfter, File("second.txt")})), {"layout.gap"}},
      {"gap_unseen_fast", FullArchive(Of({gapAfter, File("second.txt")})), {}, false},
      {"zero_padding_after_the_end",  // as bsdtar fills its last block on a pipe
       FullArchive(With(Of({File("a.txt")}), [](auto& s) { s.trailing = Bytes(1702, '\0'); })),
       {}},
      {"data_among_trailing_zeros",
       FullArchive(With(Of({File("a.txt")}),
                        [](auto& s) { s.trailing = Bytes(5000, '\0') + "x" + Bytes(50, '\0'); })),
       {"layout.trailing"}},
      {"trailing_bytes",
       FullArchive(With(Of({File("a.txt")}), [](auto& s) { s.trailing = "#!/bin/sh\n"; })),
       {"layout.trailing"}},
      {"two_end_records", TwoEndRecords(), {"eocd.ambiguous", "layout.gap", "layout.gap"}},
      {"zip64_disagrees",
       FullArchive(With(Of({File("a.txt"), File("b.txt")}),
                        [](auto& s) {
                          s.zip64 = true;
                          // The plain end record now counts one entry where the zip64 record
                          // counts both, so the answer depends on which record a reader believes.
                          s.endRecordEntries = 1;
                        })),
       {"eocd.ambiguous"}},
      {"stored_sizes_differ", FullArchive(Of({stored})), {"size.impossible"}},
      {"deflate_beyond_limit", FullArchive(Of({inflated})), {"size.impossible"}},
      {"ratio_above_limit", FullArchive(Of({ratio})), {"size.ratio"}},
      {"total_above_limit",
       FullArchive(Of({File("a.txt"), File("b.txt")})),
       {"size.ratio"},
       true,
       TCheckOptions{true, 100, 10}},
      {"symlink_inside", FullArchive(Of({Link("a/b", "../c")})), {"type.symlink"}},
      {"symlink_outside", FullArchive(Of({Link("a/b", "../../etc")})), {"type.symlink"}},
      {"symlink_absolute", FullArchive(Of({Link("b", "/etc/passwd")})), {"type.symlink"}},
      {"zipcrypto", FullArchive(Of({encrypted})), {"type.encrypted"}},
      {"descriptor_differs", FullArchive(Of({describedOtherwise})), {"header.descriptor-fields"}},
      {"local_sizes_beside_descriptor",
       FullArchive(Of({localBesideDescriptor})),
       {"header.local-sizes"}},
      {"local_sizes_beside_descriptor_fast", FullArchive(Of({localBesideDescriptor})), {}, false},
      {"two_zip64_blocks", FullArchive(Of({twoZip64})), {"header.zip64-twice"}},
      {"two_local_zip64_blocks", FullArchive(Of({twoLocalZip64})), {"header.zip64-twice"}},
      {"zip64_directory_size_disagrees",
       FullArchive(With(Of({File("a.txt")}),
                        [](auto& s) {
                          s.zip64 = true;
                          // Neither the directory's true size, 46 + 5 = 51 bytes, nor the
                          // 0xFFFFFFFF marker that would defer to the zip64 record.
                          s.centralDirSize = 10;
                        })),
       {"eocd.ambiguous"}},
      {"unicode_path_of_another_version", FullArchive(Of({upathVersion2})), {"name.upath-ignored"}},
      {"unicode_path_of_another_crc", FullArchive(Of({upathOtherCrc})), {"name.upath-ignored"}},
      {"unicode_path_ignored_but_alike", FullArchive(Of({upathSameName})), {}},
      {"same_path_but_for_empty_and_dot_parts",
       FullArchive(Of({File("a/b"), File("a//b"), File("./a/b"), File("a/./b"), File("a/b/.")})),
       {"dup.path", "dup.path", "dup.path", "dup.path"}},
      {"shown_alike_control_and_its_picture",
       FullArchive(Of({File("a\nb"), File("a\xE2\x90\x8A"
                                          "b")})),
       {"name.control", "dup.lookalike"}},
      {"shown_alike_ill_formed_bytes",
       FullArchive(Of({Utf8("x\xFF"), Utf8("x\xFE"), Utf8("x\xEF\xBF\xBD")})),
       {"dup.lookalike", "dup.lookalike"}},
      {"shown_alike_bidi_and_its_code",
       FullArchive(Of({File("a\xE2\x80\xAE"
                            "b"),
                       File("a<U+202E>b")})),
       {"name.bidi", "dup.lookalike", "path.windows-char"}},
      {"windows_refuses_a_character",
       FullArchive(Of({File("what?.txt"), File("a|b"), File("x\"y")})),
       {"path.windows-char", "path.windows-char", "path.windows-char"}},
      {"alternate_data_stream", FullArchive(Of({File("file.txt:stream")})), {"path.windows-char"}},
      {"folder_by_name_holds_data", FullArchive(Of({folderByName})), {"type.folder-data"}},
      {"folder_by_unix_mode_holds_data", FullArchive(Of({folderByMode})), {"type.folder-data"}},
      {"folder_by_dos_attributes_holds_data", FullArchive(Of({folderByDos})), {"type.folder-data"}},
      {"folder_by_mode_made_by_dos_holds_data",
       FullArchive(Of({folderByModeFromDos})),
       {"type.folder-data"}},
      {"folder_by_mode_made_by_macos_holds_data",
       FullArchive(Of({folderByModeFromMac})),
       {"type.folder-data"}},
      {"symlink_by_mode_made_by_dos", FullArchive(Of({linkFromDos})), {"type.symlink"}},
      {"file_by_mode_made_by_dos", FullArchive(Of({fileByModeFromDos})), {}},
      {"empty_folders", FullArchive(Of({emptyFolder, emptyFolderDeflated})), {}},
      {"encrypted_in_one_header", FullArchive(Of({encryptedLocally})), {"header.local-encryption"}},
      {"directory_size_covers_fewer_headers",
       FullArchive(
           With(Of({File("a.txt"), File("b.txt")}), [](auto& s) { s.centralDirSize = 46 + 5; })),
       {"eocd.cd-size"}},
      {"zip64_marker_without_zip64_records",
       FullArchive(With(Of({File("a.txt")}), [](auto& s) { s.centralDirSize = 0xFFFFFFFF; })),
       {"eocd.zip64-missing"}},
      {"entry_comment_holds_a_central_header",
       FullArchive(Of({commentWithHeader})),
       {"comment.records"}},
      {"archive_comment_holds_an_end_record",
       FullArchive(With(Of({File("a.txt")}),
                        [](auto& s) {
                          EndRecordFields unfit;  // its comment would run past the file
                          // The claimed comment is longer than what is left of the file, so this
                          // record does not qualify as the archive's end. The case therefore
                          // expects comment.records and not eocd.ambiguous.
                          unfit.commentLengthOverride = 1000;
                          s.comment = "see " + EndRecord(unfit);
                        })),
       {"comment.records"}},
      {"aes", FullArchive(Of({aes})), {"type.encrypted"}},
  };
  // The flag is set here for the whole group, so a row in FailingCases does not have to carry it.
  for (Case& failing : FailingCases()) {
    failing.fails = true;
    cases.push_back(std::move(failing));
  }
  return cases;
}

// Holds no state; it exists to pass a Case to the test below.
class ArchiveCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(ArchiveCheckTest, GivesTheFindingsItHides) {
  const Case& c = GetParam();
  // When the variable names a folder, each case also leaves its archive there as "check-" and its
  // name. The folder has to exist, since opening the stream does not create it.
  if (const char* seeds = std::getenv("FENDREL_FUZZ_SEEDS"))  // the fuzzer's seed corpus
    std::ofstream(std::filesystem::path(seeds) / (std::string("check-") + c.name), std::ios::binary)
        << c.archive;
  TempDir dir;
  const std::string path = dir.Write("case.zip", c.archive);
  TCheckOptions options = c.options;
  options.deep = c.deep;
  TCollect found;
  TCheckSummary summary;
  if (c.fails) {
    // The sink outlives the exception, so the findings told before the error are still compared
    // below. The summary is never assigned on this path and is left out of the last comparison.
    EXPECT_THROW(CheckArchive(path, options, found), Exception);
  } else {
    summary = CheckArchive(path, options, found);
  }
  std::vector<std::string> got = found.ids;
  std::vector<std::string> want = c.ids;
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  std::string all;
  for (const auto& line : found.lines) all += line + "\n";
  EXPECT_EQ(got, want) << all;
  // An id the check can report must also be known to the rules table, where a negative index means
  // it was not found.
  for (const std::string& id : got) EXPECT_GE(FindingRuleIndex(id), 0) << id << " has no rule";
  if (!c.fails) {
    // The summary's three counters together must equal the number of findings the sink received.
    EXPECT_EQ(summary.errors + summary.warnings + summary.infos, static_cast<int>(got.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Crafted, ArchiveCheckTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Archives of many entries whose findings depend on more than one entry at a time: the order
// they are told in, and which entry each names, are part of what is recorded.
std::vector<Case> ManyEntryCases() {
  std::vector<EntryFields> many;
  const auto f = [](int i) { return std::string("f").append(std::to_string(i)); };
  for (int i = 0; i < 6000; ++i) many.push_back(File(f(i), ""));
  // Entries 3000 to 3049 take the names f0 to f49 and so duplicate entries 0 to 49.
  for (int k = 0; k < 50; ++k) many[static_cast<std::size_t>(3000 + k)].name = f(k);
  // Near duplicates of f7, f8 and f9: by case, by a trailing dot, and by case with a trailing
  // space.
  many[5999].name = "F7";
  many[5998].name = "f8.";
  many[5997].name = "F9 ";
  // This name and the next two differ in a single byte that is not valid UTF-8 where it stands, so
  // they can become one name when read as UTF-8.
  many[5996].name =
      "a\x80"
      "b";
  many[5995].name =
      "a\xc7"
      "b";
  many[5994].name =
      "a\xc8"
      "b";
  // The first three names differ only in an ill-formed byte and the fourth also in case. The last
  // three differ in case and in a trailing dot or space.
  std::vector<EntryFields> readings;
  for (const char* name : {"x\x80y", "x\x81y", "x\x82y", "X\x80y", "report.", "Report", "report "})
    readings.push_back(File(name));
  std::vector<EntryFields> crossing;
  for (int i = 0; i < 40; ++i) {
    EntryFields e = File(f(i), Bytes(20, 'd'));
    // Entries 3, 10, 17, 24, 31 and 38 point at the first local header; 5, 16, 27 and 38 get
    // another local name. Entry 38 is in both groups, so the two changes also meet in one entry.
    if (i % 7 == 3) e.offset = 0;
    if (i % 11 == 5) e.localName = "other" + f(i);
    crossing.push_back(std::move(e));
  }
  // The ids stay empty because these archives run only in the recorded comparison, which does not
  // look at them.
  return {
      {"many_names_collide", FullArchive(Of(many)), {}},
      {"readings_three_alike", FullArchive(Of(readings)), {}},
      {"headers_shared_and_renamed", FullArchive(Of(crossing)), {}},
  };
}

// Every case's findings, deep and --fast, in the order they are told, against those recorded
// in tests/check/recorded_findings.txt: a change to how the check keeps what it knows must not
// change one byte of what it tells. FENDREL_RECORD_FINDINGS=1 writes the file anew.
TEST(ArchiveCheck, TellsWhatWasRecorded) {
  std::vector<Case> cases = Cases();
  for (Case& c : ManyEntryCases()) cases.push_back(std::move(c));
  std::string told;
  TempDir dir;
  for (const Case& c : cases) {
    // Runs both depths for every case, whatever the case's own deep says.
    for (const bool deep : {true, false}) {
      const std::string path = dir.Write("case.zip", c.archive);
      TCheckOptions options = c.options;
      options.deep = deep;
      TCollect found;
      told += std::string("== ") + c.name + (deep ? "" : " --fast") + "\n";
      try {
        const TCheckSummary summary = CheckArchive(path, options, found);
        for (const std::string& line : found.lines) told += line + "\n";
        told += std::to_string(summary.entries) + " entries\n";
      } catch (const Exception& e) {
        // Findings told before the failure belong to the record too, ahead of the line with the
        // error.
        for (const std::string& line : found.lines) told += line + "\n";
        std::string message = e.what();
        // The temporary folder's path may change from run to run, so it is cut from the message
        // before the text is compared.
        if (const auto at = message.find(path); at != std::string::npos)
          message.replace(at, path.size(), "case.zip");
        told += "raised: " + message + "\n";
      }
    }
  }
  const std::filesystem::path recorded =
      std::filesystem::path(FENDREL_TEST_DATA) / ".." / "check" / "recorded_findings.txt";
  // Only the variable's presence is tested, so any value, even 0, rewrites the file. The run then
  // counts as skipped, because nothing was compared.
  if (std::getenv("FENDREL_RECORD_FINDINGS")) {
    std::ofstream(recorded, std::ios::binary) << told;
    GTEST_SKIP() << "recorded " << recorded;
  }
  std::ifstream in(recorded, std::ios::binary);
  ASSERT_TRUE(in) << recorded;
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Line by line, so that a difference shows where it is.
  std::istringstream got(told);
  std::istringstream wanted(want);
  std::string a;
  std::string b;
  int line = 0;
  while (true) {
    // Both streams are read before either result is tested, so they advance in step. When one text
    // is shorter, "(end)" stands in for its missing line and the comparison stops there.
    const bool moreGot = static_cast<bool>(std::getline(got, a));
    const bool moreWanted = static_cast<bool>(std::getline(wanted, b));
    ++line;
    if (!moreGot && !moreWanted) break;
    ASSERT_EQ(moreGot ? a : "(end)", moreWanted ? b : "(end)") << "line " << line;
  }
}

// Past its memory bound the check still judges every entry on its own, leaves the rules across
// entries aside, and says so last; the names of findings kept for later stay theirs.
TEST(ArchiveCheck, PastItsMemoryBoundChecksEachEntryAlone) {
  std::vector<EntryFields> entries;
  const auto f = [](int i) { return std::string("f").append(std::to_string(i)); };
  for (int i = 0; i < 200; ++i) entries.push_back(File(f(i), ""));
  entries[1].name = "f0";       // a duplicate among the entries held
  entries[150].name = "../up";  // an entry's own finding past the bound
  entries[199].name = "f0";     // a duplicate past it
  TempDir dir;
  const std::string path = dir.Write("bound.zip", FullArchive(Of(entries)));
  for (const bool deep : {true, false}) {
    TCheckOptions options;
    options.deep = deep;
    options.mostMemory = 4096;  // a few dozen entries
    TCollect found;
    const TCheckSummary summary = CheckArchive(path, options, found);
    EXPECT_EQ(summary.entries, 200);
    // Entries 0 and 1 share a name and both fit within the bound, yet no dup.exact is expected:
    // past the bound the collisions are dropped altogether, not reported for a part of the
    // entries.
    ASSERT_EQ(found.ids, (std::vector<std::string>{"path.parent", "check.incomplete"}))
        << testing::PrintToString(found.lines);
    EXPECT_EQ(found.lines[0].rfind("error path.parent [150] ../up: ", 0), 0u) << found.lines[0];
    EXPECT_NE(found.lines[1].find("at most 4096 bytes"), std::string::npos) << found.lines[1];
  }
  // With room, the same archive gives both duplicates and no such finding.
  TCollect found;
  CheckArchive(path, {}, found);
  // Entry 150's own finding comes before the duplicate at entry 1, because findings across entries
  // are told after those of single entries.
  EXPECT_EQ(found.ids, (std::vector<std::string>{"path.parent", "dup.exact", "dup.exact"}));
}

TEST(ArchiveCheck, SeverityTellsLinksInsideFromLinksOut) {
  TempDir dir;
  TCollect found;
  // Seen from folder "a", "../b" is b at the archive's root, while "../../b" climbs one level
  // above it. The first is a warning and the second an error.
  CheckArchive(
      dir.Write("l.zip", FullArchive(Of({Link("a/in", "../b"), Link("a/out", "../../b")}))), {},
      found);
  ASSERT_EQ(found.lines.size(), 2u);
  EXPECT_EQ(found.lines[0].rfind("warn type.symlink [0] a/in", 0), 0u) << found.lines[0];
  EXPECT_EQ(found.lines[1].rfind("error type.symlink [1] a/out", 0), 0u) << found.lines[1];
}

TEST(ArchiveCheck, NamesTheEntryEachCollisionMeets) {
  TempDir dir;
  TCollect found;
  CheckArchive(dir.Write("d.zip", FullArchive(Of({File("x"), File("Y"), File("y"), File("x")}))),
               {}, found);
  // Entry 2 meets entry 1 by case, and entry 3 meets entry 0 exactly. The case collision is told
  // first, so the order follows the later entry of each pair and not the kind of collision.
  ASSERT_EQ(found.lines.size(), 2u);
  EXPECT_NE(found.lines[0].find("dup.case [2] y: the same name as entry 1"), std::string::npos)
      << found.lines[0];
  EXPECT_NE(found.lines[1].find("dup.exact [3] x: the same name as entry 0"), std::string::npos)
      << found.lines[1];
}

// Enough entries that the names' keys are sorted on both cores: collisions whose keys fall in
// either half of the buckets are all met, and told in directory order; the layout's findings
// come after them.
TEST(ArchiveCheck, CollisionsAmongManyEntries) {
  TempDir dir;
  std::vector<EntryFields> entries;
  // Appended rather than "f" + number, which mingw-w64's g++ 12 takes for an overlapping copy.
  const auto f = [](int i) { return std::string("f").append(std::to_string(i)); };
  for (int i = 0; i < 20000; ++i) entries.push_back(File(f(i), ""));
  // 200 names again, and one in another case.
  for (int k = 0; k < 200; ++k) entries[static_cast<std::size_t>(10000 + k)].name = f(k);
  entries[19999].name = "F7";
  // And the layout's findings, looked for while the keys are sorted, told after the collisions.
  entries[15000].offset = 0;
  // Pointing entry 15000 at the first header leaves its own header unclaimed, which gives the
  // mismatch, the overlap and the gap expected below.
  TCollect found;
  CheckArchive(dir.Write("many.zip", FullArchive(Of(entries))), {}, found);
  // 200 exact duplicates, one by case and three about entry 15000's header.
  ASSERT_EQ(found.noisy.size(), 204u);
  for (int k = 0; k < 200; ++k)
    EXPECT_EQ(found.noisy[static_cast<std::size_t>(k)],
              "error dup.exact [" + std::to_string(10000 + k) + "] f" + std::to_string(k) +
                  ": the same name as entry " + std::to_string(k) +
                  ": readers differ on which of the two they take");
  // Entry 0 ends at 30 + 2 = 32, its header and "f0" with no data. The 15,000 entries before the
  // gap take 450,000 bytes of headers and 78,380 of names, hence 528380; the unclaimed header is
  // 30 + 6 = 36 bytes.
  const std::vector<std::string> last(found.noisy.begin() + 200, found.noisy.end());
  EXPECT_EQ(last, (std::vector<std::string>{
                      "warn dup.case [19999] F7: the same name as entry 7 but for case: a "
                      "case-blind file system makes them one file",
                      "error name.local-mismatch [15000] f15000: the local header names it "
                      "\"f0\": an extracting tool writes that name instead",
                      "error layout.overlap [15000] f15000: its bytes from offset 0 overlap those "
                      "of entry 0, which run to 32",
                      "warn layout.gap [-1] : 36 bytes from offset 528380 to 528416 that no "
                      "record accounts for; they begin like a local header of another entry "
                      "(\"PK\\x03\\x04\")",
                  }));
}

// Each control and bidirectional control at every place of a name beyond ASCII, so that the
// eight-byte screen meets each in a word and in the bytes after the last word; and the lead
// bytes they share with letters, which must not be taken for them.
TEST(ArchiveCheck, ControlsAnywhereInANameBeyondAscii) {
  struct Mark {
    std::string bytes;
    const char* id;  // nullptr: no finding
  };
  // The last three marks share a lead byte with marks above them but must give no finding, which
  // shows that a lead byte alone does not decide.
  const Mark marks[] = {
      {"\x01", "name.control"},         {"\x7F", "name.control"},  {"\xC2\x85", "name.control"},
      {"\xE2\x80\xA8", "name.control"}, {"\xD8\x9C", "name.bidi"}, {"\xE2\x80\xAE", "name.bidi"},
      {"\xE2\x81\xA6", "name.bidi"},    {"\xC2\xA0", nullptr},     {"\xD8\xA8", nullptr},
      {"\xE2\x82\xAC", nullptr},
  };
  const std::string letter = "\xD0\xB6";  // ж
  TempDir dir;
  for (const Mark& mark : marks) {
    for (std::size_t at = 0; at <= 10; ++at) {
      std::string name;
      // Puts the mark before letter number at; the line below handles 10, after the last letter.
      // Letters take two bytes, so at 3 the mark starts at byte 6, and a three-byte mark then
      // crosses the boundary between the first two eight-byte words.
      for (std::size_t k = 0; k < 10; ++k) name += k == at ? mark.bytes + letter : letter;
      if (at == 10) name += mark.bytes;
      TCollect found;
      CheckArchive(dir.Write("c.zip", FullArchive(Of({Utf8(name)}))), {}, found);
      const std::vector<std::string> want =
          mark.id ? std::vector<std::string>{mark.id} : std::vector<std::string>{};
      EXPECT_EQ(found.ids, want) << "at " << at << ": " << name;
    }
  }
}

TEST(ArchiveCheck, ArchivesOfRealWritersHideNothing) {
  for (const auto& file : std::filesystem::directory_iterator(FENDREL_TEST_DATA)) {
    if (file.path().extension() != ".zip") continue;
    for (const bool deep : {true, false}) {
      TCollect found;
      TCheckOptions options;
      options.deep = deep;
      CheckArchive(file.path().string(), options, found);
      // Informational findings are allowed. The message's call to front() is evaluated only when
      // the expectation fails, so it never runs on an empty vector.
      EXPECT_TRUE(found.noisy.empty())
          << file.path() << (deep ? "" : " --fast") << ": " << found.noisy.front();
    }
  }
}

}  // namespace
}  // namespace fendrel
