#include "check/finding_rules.h"

#include <algorithm>
#include <array>

namespace fendrel {
namespace {

constexpr TSeverity kError = TSeverity::kError;
constexpr TSeverity kWarning = TSeverity::kWarning;
constexpr TSeverity kInfo = TSeverity::kInfo;

constexpr std::array kRules = {
    TFindingRule{"path.parent", kError, "A name climbs out of the extraction folder with \"..\".",
                 "Do not extract the archive with a tool that follows the name; the entry writes "
                 "outside the folder chosen for it."},
    TFindingRule{"path.absolute", kError, "A name is an absolute path.",
                 "A leading \"/\", a drive letter, a UNC or a device path makes an extractor "
                 "write where the name says, not in the folder chosen."},
    TFindingRule{"path.backslash", kWarning, "A name is stored with \"\\\" as a separator.",
                 "Windows tools take the backslash as a folder, others as part of the name: the "
                 "archive extracts to different trees."},
    TFindingRule{"path.reserved", kWarning,
                 "A name part is a Windows device or ends in a dot or space.",
                 "Windows opens the device or drops the dot or space: the file lands under "
                 "another name or not at all."},
    TFindingRule{"path.windows-char", kWarning, "A name holds a character Windows refuses.",
                 "\" * < > ? | and a \":\" outside a drive letter cannot stand in a Windows file "
                 "name (\":\" names an alternate data stream): extracting there fails or "
                 "writes another name."},
    TFindingRule{"name.nul", kError, "A name holds a NUL byte.",
                 "Tools written in C see only the part before the NUL, so they show and extract "
                 "another name than the archive holds."},
    TFindingRule{"name.control", kWarning, "A name holds control characters.",
                 "A terminal or a file manager may act on them or hide them."},
    TFindingRule{"name.bidi", kWarning, "A name holds bidirectional controls.",
                 "The name reads otherwise than it is stored, as \"invoice<U+202E>fdp.exe\" "
                 "reads \"invoiceexe.pdf\"."},
    TFindingRule{"dup.exact", kError, "Two entries have the same name.",
                 "Readers differ on which of the two they list or extract."},
    TFindingRule{"dup.path", kWarning, "Two names are one path once empty and \".\" parts go.",
                 "\"a//b\", \"./a/b\" and \"a/./b\" are all \"a/b\" to an extractor: one file "
                 "overwrites the other."},
    TFindingRule{"dup.case", kWarning, "Two names differ only in case.",
                 "A case-blind file system (Windows, macOS) makes them one file."},
    TFindingRule{"dup.nfc", kWarning, "Two names differ only in their Unicode form.",
                 "A normalising file system (macOS) makes them one file."},
    TFindingRule{"dup.lookalike", kWarning, "Two names show alike in the listing.",
                 "Their bytes differ only where the listing shows a picture, a code or U+FFFD: "
                 "a reader of the listing cannot tell them apart."},
    TFindingRule{"name.local-mismatch", kError, "The local header gives another name.",
                 "Tools that extract by the local headers write that name instead of the one "
                 "listed."},
    TFindingRule{"name.upath-mismatch", kWarning, "The Unicode path field gives another name.",
                 "Readers that take the field show and extract another name than those that "
                 "take the header's."},
    TFindingRule{"name.upath-ignored", kWarning,
                 "A Unicode path field this listing leaves aside gives another name.",
                 "The field has another version or a CRC that is not the stored name's, so the "
                 "listing ignores it; readers that check neither take it."},
    TFindingRule{"name.codepage", kInfo, "The names are read in a legacy code page.",
                 "Names without the UTF-8 flag are read in the code page their characters fit "
                 "best; --code-page chooses another."},
    TFindingRule{"name.codepage-ambiguous", kWarning,
                 "The names read as well in another code page.",
                 "A reader that takes the other page lists other names."},
    TFindingRule{"header.local-fields", kError, "The local header gives other fields.",
                 "Its method, CRC-32 or sizes differ from the central header's, or it is missing: "
                 "tools that stream the archive read other data."},
    TFindingRule{"header.local-sizes", kWarning,
                 "The local header gives sizes beside a data descriptor.",
                 "With flag bit 3 the sizes belong in the descriptor; readers that take the "
                 "local values read other bytes."},
    TFindingRule{"header.local-encryption", kError,
                 "The encryption flag is set in one header only.",
                 "Readers that take the other header decrypt bytes that are plain, or copy "
                 "encrypted bytes as they are."},
    TFindingRule{"header.descriptor-fields", kError, "The data descriptor gives other values.",
                 "Its CRC-32 or sizes differ from the central header's: tools that stream the "
                 "archive take the descriptor's."},
    TFindingRule{"header.zip64-twice", kError, "An entry holds more than one ZIP64 extra block.",
                 "Readers differ on which block gives its sizes and offset."},
    TFindingRule{"layout.overlap", kError, "Entries share bytes.",
                 "One entry's data lies in another's, or in the central directory: a quoted or "
                 "overlapping archive, a ZIP bomb's trick."},
    TFindingRule{"layout.past-cd", kError, "An entry's data runs into the central directory.",
                 "Its sizes claim bytes that belong to the directory."},
    TFindingRule{"layout.past-eof", kError, "An entry lies past the end of the file.",
                 "Its local header or data is not in the file: the archive is cut short or its "
                 "offsets are wrong."},
    TFindingRule{"layout.prefix", kWarning, "Bytes before the first entry.",
                 "A self-extractor's program or another file may come before the archive."},
    TFindingRule{"layout.gap", kWarning, "Bytes no record accounts for between the structures.",
                 "Hidden data, or a hidden entry that some readers find."},
    TFindingRule{"layout.trailing", kWarning, "Bytes after the end record.",
                 "Data appended to the archive, which some readers take for part of it."},
    TFindingRule{"layout.directory-moved", kError,
                 "The central directory is not where the end record puts it.",
                 "The offsets do not count bytes before the archive (a stub, or another archive "
                 "joined in front): readers that allow for it list the archive, this one does "
                 "not."},
    TFindingRule{"eocd.ambiguous", kError, "Another end record gives another listing.",
                 "A second end record, or a ZIP64 end record that disagrees with the plain one, "
                 "leads readers to other entries."},
    TFindingRule{"eocd.cd-size", kError, "The directory's size is not what its headers take.",
                 "Readers that find or walk the directory by its size list other entries."},
    TFindingRule{"eocd.counts", kError, "The two entry counts differ on a single disk.",
                 "Both disk numbers are 0, yet the count on this disk and the total differ: "
                 "readers that take either count list another archive."},
    TFindingRule{"eocd.found", kInfo, "An end record found where the listing failed.",
                 "What the end records at the end of the file say, to tell why the archive "
                 "cannot be listed."},
    TFindingRule{"eocd.zip64-missing", kWarning, "ZIP64 markers without ZIP64 records.",
                 "The end record marks fields as given in a ZIP64 end record that is not "
                 "there: a ZIP64 reader fails or lists another archive."},
    TFindingRule{"eocd.zip64-locator", kError, "A ZIP64 end locator out of its place.",
                 "It stands a few bytes from where readers look for it: readers that search "
                 "for it read the ZIP64 counts, the others do not."},
    TFindingRule{"comment.records", kWarning, "A comment holds ZIP records.",
                 "An end record, ZIP64 end record or central header inside a comment may be "
                 "taken for the archive's by readers that search for signatures."},
    TFindingRule{"size.impossible", kError, "Sizes no data can have.",
                 "A stored entry whose sizes differ, or more bytes than deflate can give: the "
                 "header lies."},
    TFindingRule{"size.ratio", kWarning, "Sizes beyond the limits.",
                 "An entry that declares far more than it stores, or entries that declare more "
                 "in all than --max-ratio and --max-total allow: a possible ZIP bomb."},
    TFindingRule{"type.symlink", kWarning, "A symbolic link.",
                 "Extracted, it points elsewhere; an error when it leads out of the tree."},
    TFindingRule{"type.folder-data", kWarning, "A folder that holds data.",
                 "A folder by its name or attributes with bytes of its own: readers differ on "
                 "whether it is a file."},
    TFindingRule{"type.encrypted", kInfo, "An encrypted entry.",
                 "Its content cannot be checked without the password."},
};

}  // namespace

std::span<const TFindingRule> FindingRules() {
  return kRules;
}

int FindingRuleIndex(std::string_view id) {
  const auto at = std::find_if(kRules.begin(), kRules.end(),
                               [id](const TFindingRule& r) { return r.id == id; });
  return at == kRules.end() ? -1 : static_cast<int>(at - kRules.begin());
}

}  // namespace fendrel
