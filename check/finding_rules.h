// Every finding the check can give, each rule defined once by its fixed id: its usual
// severity, what it means and what to do about it. The check names a rule object, so a
// misspelt id does not compile; the forms that describe their rules (SARIF) and the lists in
// the help read the same table.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "check/findings.h"

namespace fendrel {

// Holds views only, so the text must outlive the rule, as string literals do. Pass a rule by
// reference: the layout check tells rules apart by their address, which a copy would not share.
struct TFindingRule {
  // Searched as text, where the first match wins, so no two rules may share one.
  std::string_view id;
  // A finding carries a severity of its own, which may differ from this one: a symbolic link is a
  // warning here, but an error when it leads out of the tree.
  TSeverity severity;  // the one it is usually given with
  std::string_view summary;
  std::string_view help;
};

namespace rules {

// Being inline, each rule is one object with one address in every source file that includes this
// header; the table's pointers and the comparisons by address rest on that.
inline constexpr TFindingRule kPathParent{
    "path.parent", TSeverity::kError, "A name climbs out of the extraction folder with \"..\".",
    "Do not extract the archive with a tool that follows the name; the entry writes "
    "outside the folder chosen for it."};
inline constexpr TFindingRule kPathAbsolute{
    "path.absolute", TSeverity::kError, "A name is an absolute path.",
    "A leading \"/\", a drive letter, a UNC or a device path makes an extractor "
    "write where the name says, not in the folder chosen."};
inline constexpr TFindingRule kPathBackslash{
    "path.backslash", TSeverity::kWarning, "A name is stored with \"\\\" as a separator.",
    "Windows tools take the backslash as a folder, others as part of the name: the "
    "archive extracts to different trees."};
inline constexpr TFindingRule kPathReserved{
    "path.reserved", TSeverity::kWarning,
    "A name part is a Windows device or ends in a dot or space.",
    "Windows opens the device or drops the dot or space: the file lands under "
    "another name or not at all."};
inline constexpr TFindingRule kPathWindowsChar{
    "path.windows-char", TSeverity::kWarning, "A name holds a character Windows refuses.",
    "\" * < > ? | and a \":\" outside a drive letter cannot stand in a Windows file "
    "name (\":\" names an alternate data stream): extracting there fails or "
    "writes another name."};
inline constexpr TFindingRule kNameNul{
    "name.nul", TSeverity::kError, "A name holds a NUL byte.",
    "Tools written in C see only the part before the NUL, so they show and extract "
    "another name than the archive holds."};
inline constexpr TFindingRule kNameControl{
    "name.control", TSeverity::kWarning, "A name holds control characters.",
    "A terminal or a file manager may act on them or hide them."};
// The control is spelt out as plain text in the help, so the help itself holds none and shows in
// the order it is written.
inline constexpr TFindingRule kNameBidi{
    "name.bidi", TSeverity::kWarning, "A name holds bidirectional controls.",
    "The name reads otherwise than it is stored, as \"invoice<U+202E>fdp.exe\" "
    "reads \"invoiceexe.pdf\"."};
inline constexpr TFindingRule kDupExact{"dup.exact", TSeverity::kError,
                                        "Two entries have the same name.",
                                        "Readers differ on which of the two they list or extract."};
inline constexpr TFindingRule kDupPath{
    "dup.path", TSeverity::kWarning, "Two names are one path once empty and \".\" parts go.",
    "\"a//b\", \"./a/b\" and \"a/./b\" are all \"a/b\" to an extractor: one file "
    "overwrites the other."};
inline constexpr TFindingRule kDupCase{
    "dup.case", TSeverity::kWarning, "Two names differ only in case.",
    "A case-blind file system (Windows, macOS) makes them one file."};
inline constexpr TFindingRule kDupNfc{"dup.nfc", TSeverity::kWarning,
                                      "Two names differ only in their Unicode form.",
                                      "A normalising file system (macOS) makes them one file."};
inline constexpr TFindingRule kDupOtherReading{
    "dup.other-reading", TSeverity::kWarning,
    "Two names are one name in readers that read names otherwise.",
    "Readers that take names as UTF-8 (most tools on Linux and macOS) or in code page 437 "
    "(Python's zipfile, many Java and .NET readers), or that extract on Windows, which drops "
    "trailing dots and spaces, replaces reserved characters and ignores case, make them one "
    "file: one replaces the other."};
// Stands after dup.other-reading here but before it in the table; the table's order is the one
// that counts for the help and the index.
inline constexpr TFindingRule kDupLookalike{
    "dup.lookalike", TSeverity::kWarning, "Two names show alike in the listing.",
    "Their bytes differ only where the listing shows a picture, a code or U+FFFD: "
    "a reader of the listing cannot tell them apart."};
// Found in the deep pass only. Digests are compared first, and the names themselves only where
// those differ. A "\" in the local name counts as "/", unless the entry's names are compared as
// stored bytes.
inline constexpr TFindingRule kNameLocalMismatch{
    "name.local-mismatch", TSeverity::kError, "The local header gives another name.",
    "Tools that extract by the local headers write that name instead of the one "
    "listed."};
inline constexpr TFindingRule kNameUpathMismatch{
    "name.upath-mismatch", TSeverity::kWarning, "The Unicode path field gives another name.",
    "Readers that take the field show and extract another name than those that "
    "take the header's."};
inline constexpr TFindingRule kNameUpathIgnored{
    "name.upath-ignored", TSeverity::kWarning,
    "A Unicode path field this listing leaves aside gives another name.",
    "The field has another version or a CRC that is not the stored name's, so the "
    "listing ignores it; readers that check neither take it."};
inline constexpr TFindingRule kNameCodepage{
    "name.codepage", TSeverity::kInfo, "The names are read in a legacy code page.",
    "Names without the UTF-8 flag are read in the code page their characters fit "
    "best; --code-page chooses another."};
inline constexpr TFindingRule kNameCodepageAmbiguous{
    "name.codepage-ambiguous", TSeverity::kWarning, "The names read as well in another code page.",
    "A reader that takes the other page lists other names."};
// The method is compared for every local header that is read, the CRC-32 and sizes only when its
// flag bit 3 is clear. A local method 8 against a central 0 reads "method 8 (central 0)". A wrong
// signature at the offset gives this rule as well, and nothing more of that header is compared.
inline constexpr TFindingRule kHeaderLocalFields{
    "header.local-fields", TSeverity::kError, "The local header gives other fields.",
    "Its method, CRC-32 or sizes differ from the central header's, or it is missing: "
    "tools that stream the archive read other data."};
// Covers the CRC-32 too. Zeros are passed over, since writers that stream leave them there; only a
// value that is not 0 and differs from the central one counts.
inline constexpr TFindingRule kHeaderLocalSizes{
    "header.local-sizes", TSeverity::kWarning,
    "The local header gives sizes beside a data descriptor.",
    "With flag bit 3 the sizes belong in the descriptor; readers that take the "
    "local values read other bytes."};
// Compares the one flag bit in both headers, whichever of them has it set; the message names the
// header that does.
inline constexpr TFindingRule kHeaderLocalEncryption{
    "header.local-encryption", TSeverity::kError, "The encryption flag is set in one header only.",
    "Readers that take the other header decrypt bytes that are plain, or copy "
    "encrypted bytes as they are."};
// The descriptor is looked for at the start of the data plus the central compressed size, after
// its signature if there is one. Its sizes are read as 8 bytes each for a ZIP64 entry, otherwise
// as 4. One that would run past the end of the file is not compared.
inline constexpr TFindingRule kHeaderDescriptorFields{
    "header.descriptor-fields", TSeverity::kError, "The data descriptor gives other values.",
    "Its CRC-32 or sizes differ from the central header's: tools that stream the "
    "archive take the descriptor's."};
// The layout pass gives it for the local header only when the central header does not already hold
// more than one block, so that one entry is not told of twice.
inline constexpr TFindingRule kHeaderZip64Twice{
    "header.zip64-twice", TSeverity::kError, "An entry holds more than one ZIP64 extra block.",
    "Readers differ on which block gives its sizes and offset."};
// Entries are walked by offset with the furthest end so far: if one ends at 100 and the next
// starts at 60, the next is reported. A local header offset inside the central directory gives
// this rule as well.
inline constexpr TFindingRule kLayoutOverlap{
    "layout.overlap", TSeverity::kError, "Entries share bytes.",
    "One entry's data lies in another's, or in the central directory: a quoted or "
    "overlapping archive, a ZIP bomb's trick."};
// Needs an entry that starts before the directory: with the directory at 1000 and data that ends
// at 1040, the message says 40 bytes. Data that also passes the end of the file gives
// layout.past-eof instead.
inline constexpr TFindingRule kLayoutPastCd{"layout.past-cd", TSeverity::kError,
                                            "An entry's data runs into the central directory.",
                                            "Its sizes claim bytes that belong to the directory."};
// Given in three cases: the offset is at or past the file's size, the reading of the local header
// is cut short, or the computed end of the data is beyond the file.
inline constexpr TFindingRule kLayoutPastEof{
    "layout.past-eof", TSeverity::kError, "An entry lies past the end of the file.",
    "Its local header or data is not in the file: the archive is cut short or its "
    "offsets are wrong."};
// Measured from 0 to the first entry that could be placed, or to the directory if that comes
// sooner or no entry could be placed.
inline constexpr TFindingRule kLayoutPrefix{
    "layout.prefix", TSeverity::kWarning, "Bytes before the first entry.",
    "A self-extractor's program or another file may come before the archive."};
// Between entries it is given by the deep check only: without the local header the length of its
// extra field is unknown, and each such field would look like a gap. The stretch from the
// directory to the end records is looked at either way.
inline constexpr TFindingRule kLayoutGap{"layout.gap", TSeverity::kWarning,
                                         "Bytes no record accounts for between the structures.",
                                         "Hidden data, or a hidden entry that some readers find."};
// Zeros up to the end of the file are no finding while the end record stays within 65535 bytes and
// its own size of that end. One byte that is not 0 makes the whole stretch count.
inline constexpr TFindingRule kLayoutTrailing{
    "layout.trailing", TSeverity::kWarning, "Bytes after the end record.",
    "Data appended to the archive, which some readers take for part of it."};
// The real start is taken as the start of the end records less the directory's size: records at
// 5000 and a size of 300 give 4700, so a stated 4500 is 200 bytes too early. Given only when a
// central header stands at the computed place and none at the stated one.
inline constexpr TFindingRule kLayoutDirectoryMoved{
    "layout.directory-moved", TSeverity::kError,
    "The central directory is not where the end record puts it.",
    "The offsets do not count bytes before the archive (a stub, or another archive "
    "joined in front): readers that allow for it list the archive, this one does "
    "not."};
inline constexpr TFindingRule kEocdAmbiguous{
    "eocd.ambiguous", TSeverity::kError, "Another end record gives another listing.",
    "A second end record, or a ZIP64 end record that disagrees with the plain one, "
    "leads readers to other entries."};
inline constexpr TFindingRule kEocdCdSize{
    "eocd.cd-size", TSeverity::kError, "The directory's size is not what its headers take.",
    "Readers that find or walk the directory by its size list other entries."};
// When the listing fails, the counts come from the ZIP64 end record if the end record has one, and
// from the plain one otherwise.
inline constexpr TFindingRule kEocdCounts{
    "eocd.counts", TSeverity::kError, "The two entry counts differ on a single disk.",
    "Both disk numbers are 0, yet the count on this disk and the total differ: "
    "readers that take either count list another archive."};
// The first eight are described one by one and the rest only counted: ten records give eight
// findings and "and 2 more end records".
inline constexpr TFindingRule kEocdFound{
    "eocd.found", TSeverity::kInfo, "An end record found where the listing failed.",
    "What the end records at the end of the file say, to tell why the archive "
    "cannot be listed."};
// After a failed listing, only the end record a reader takes first is looked at for this, and only
// when no ZIP64 record was found for it.
inline constexpr TFindingRule kEocdZip64Missing{
    "eocd.zip64-missing", TSeverity::kWarning, "ZIP64 markers without ZIP64 records.",
    "The end record marks fields as given in a ZIP64 end record that is not "
    "there: a ZIP64 reader fails or lists another archive."};
inline constexpr TFindingRule kEocdZip64Locator{
    "eocd.zip64-locator", TSeverity::kError, "A ZIP64 end locator out of its place.",
    "It stands a few bytes from where readers look for it: readers that search "
    "for it read the ZIP64 counts, the others do not."};
inline constexpr TFindingRule kCommentRecords{
    "comment.records", TSeverity::kWarning, "A comment holds ZIP records.",
    "An end record, ZIP64 end record or central header inside a comment may be "
    "taken for the archive's by readers that search for signatures."};
inline constexpr TFindingRule kSizeImpossible{
    "size.impossible", TSeverity::kError, "Sizes no data can have.",
    "A stored entry whose sizes differ, or more bytes than deflate can give: the "
    "header lies."};
// The limits are maxRatio and maxTotal in TCheckOptions: by default 100 for one entry and 4 GiB
// for all together.
inline constexpr TFindingRule kSizeRatio{
    "size.ratio", TSeverity::kWarning, "Sizes beyond the limits.",
    "An entry that declares far more than it stores, or entries that declare more "
    "in all than --max-ratio and --max-total allow: a possible ZIP bomb."};
// In the deep check a readable target is left to the layout pass, which reads it from the entry's
// data. If the entry cannot be placed, the link is still reported, without its target.
inline constexpr TFindingRule kTypeSymlink{
    "type.symlink", TSeverity::kWarning, "A symbolic link.",
    "Extracted, it points elsewhere; an error when it leads out of the tree."};
inline constexpr TFindingRule kTypeFolderData{
    "type.folder-data", TSeverity::kWarning, "A folder that holds data.",
    "A folder by its name or attributes with bytes of its own: readers differ on "
    "whether it is a file."};
inline constexpr TFindingRule kTypeEncrypted{"type.encrypted", TSeverity::kInfo,
                                             "An encrypted entry.",
                                             "Its content cannot be checked without the password."};
// The bound is mostMemory in TCheckOptions, 512 MiB by default. The entry records alone take 36
// bytes for each entry, and keys and kept findings share the same bound.
inline constexpr TFindingRule kCheckIncomplete{
    "check.incomplete", TSeverity::kError,
    "Too many entries for the check's memory: the rules across entries were not run.",
    "Each entry was checked on its own, but duplicates, other readings, the layout and "
    "other end records only over as many entries as the check's memory bound holds. "
    "An archive of that many entries is hostile, or must be checked in parts."};
inline constexpr TFindingRule kNestedCompressed{
    "nested.compressed", TSeverity::kInfo,
    "(--nested) An entry named as an archive is compressed, so its entries are not listed.",
    "Only a stored archive is read where it lies; a compressed one would have to be "
    "inflated. Extract it and check it on its own."};

}  // namespace rules

// In the order the help lists them.
std::span<const TFindingRule* const> FindingRules();
// The rule's place in FindingRules(), or -1 for an id that is none of them.
int FindingRuleIndex(std::string_view id);

}  // namespace fendrel
