// The findings that each entry's own fields give: its name, its sizes, encryption, a link, a
// folder that holds data, and a Unicode path field that names it otherwise.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "check/finding_rules.h"
#include "check/report.h"
#include "platform/file_names.h"
#include "text/byte_words.h"
#include "text/utf.h"
#include "zip/records.h"

namespace fendrel::check {
namespace {

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kAesMethod = 99;
constexpr std::uint16_t kAesExtraId = 0x9901;
constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
// Deflate's longest match (258 bytes) in the shortest codes (two bits) at most.
constexpr double kDeflateLimit = 1032;
constexpr std::int64_t kLongestTarget = 4096;
// Text and zeros of a few kilobytes pack beyond 100:1 all the time; a bomb is large.
constexpr std::uint64_t kRatioFloor = 1 << 20;

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Calls each with every part of the path between separators, in order, until it returns false.
template <typename Each>
void ForEachPart(std::string_view path, Each each) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (!each(path.substr(start, i - start), i == path.size())) return;
      start = i + 1;
    }
  }
}

// Whether the part can be a Windows device name at all: a cheap look before the full rule.
bool MayBeDevice(std::string_view part) {
  if (part.size() < 3) return false;
  switch (part[0] & ~0x20) {  // most parts are ruled out by their first letter
    case 'C':
    case 'P':
    case 'A':
    case 'N':
    case 'L':
      break;
    default:
      return false;
  }
  char first[3];
  for (int i = 0; i < 3; ++i) first[i] = static_cast<char>(part[i] & ~0x20);
  const std::string_view start(first, 3);
  return start == "CON" || start == "PRN" || start == "AUX" || start == "NUL" || start == "COM" ||
         start == "LPT";
}

bool IsDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// "\\?\" or "\\.\" (with either separator) at the start.
bool IsDevicePath(std::string_view path) {
  return path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
         (path[2] == '?' || path[2] == '.') && IsSeparator(path[3]);
}

// What makes a path absolute, or empty when it is relative.
std::string AbsoluteKind(std::string_view path) {
  if (IsDevicePath(path)) return "a \"\\\\?\\\" device path";
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
    return "a UNC path (\"\\\\server\\share\")";
  if (!path.empty() && IsSeparator(path[0])) return "a leading \"/\"";
  if (IsDriveLetter(path)) return "a drive letter";
  return {};
}

// What a part of a path makes of it on Windows, or nothing: a device's name, or a trailing dot
// or space that Windows drops.
std::string ReservedPart(std::string_view part) {
  if (MayBeDevice(part)) {
    const std::string device = ReservedDeviceName(part);
    if (!device.empty())
      return Quoted(part) + " is the name of a Windows device (" + device + "), not of a file";
  }
  if (part.back() == '.' || part.back() == ' ')
    return Quoted(part) + " ends with a " + (part.back() == '.' ? "dot" : "space") +
           ", which Windows drops from a file name";
  return {};
}

// The bytes that the one pass over a quiet path stops at: the separator, and what a rule of
// the path or of Windows' names reads (a space, "\\", the characters Windows refuses) or what
// is not printable ASCII.
constexpr std::uint8_t kPartEnd = 1;
constexpr std::uint8_t kLoud = 2;
constexpr std::array<std::uint8_t, 256> kPathBytes = [] {
  std::array<std::uint8_t, 256> classes{};
  for (std::size_t c = 0; c < classes.size(); ++c)
    if (c < 0x20 || c >= 0x7F || kRefusedByWindows[c]) classes[c] = kLoud;
  classes[' '] = classes['\\'] = kLoud;
  classes['/'] = kPartEnd;
  return classes;
}();

// Whether a name is printable ASCII and a path that no rule of CheckPath or of Windows'
// characters has anything to say of, and its own path for the duplicates' keys (IsPlainPath):
// no empty part but a folder's last, none that ends with a dot or is a device's name, no
// space, no "\\", nothing Windows refuses. One pass, eight bytes at a time where they hold no
// "/": most names of a million are so.
bool IsQuietPath(std::string_view name) {
  if (name.empty()) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
  std::size_t partStart = 0;
  auto partIsQuiet = [&](std::size_t end) {
    return end > partStart && name[end - 1] != '.' &&
           !MayBeDevice(name.substr(partStart, end - partStart));
  };
  auto endsPart = [&](std::size_t at) {
    if (!partIsQuiet(at)) return false;
    partStart = at + 1;
    return true;
  };
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    const unsigned any = kPathBytes[bytes[i]] | kPathBytes[bytes[i + 1]] |
                         kPathBytes[bytes[i + 2]] | kPathBytes[bytes[i + 3]] |
                         kPathBytes[bytes[i + 4]] | kPathBytes[bytes[i + 5]] |
                         kPathBytes[bytes[i + 6]] | kPathBytes[bytes[i + 7]];
    if (any == 0) continue;
    if ((any & kLoud) != 0) return false;
    // The word's separators, exactly and in the order they lie.
    for (std::uint64_t ends = words::BytesBetween<'/', '/'>(words::Load(name.data() + i));
         ends != 0;) {
      const int at = words::FirstByteOf(ends);
      ends = words::WithoutByte(ends, at);
      if (!endsPart(i + static_cast<std::size_t>(at))) return false;
    }
  }
  for (; i < name.size(); ++i) {
    const std::uint8_t kind = kPathBytes[bytes[i]];
    if ((kind & kLoud) != 0 || (kind == kPartEnd && !endsPart(i))) return false;
  }
  // A folder's "/" at the end leaves an empty last part, which no rule reads.
  return partStart == name.size() || partIsQuiet(name.size());
}

void ReportStoredBackslash(TContext& c, int index) {
  c.report.Entry(rules::kPathBackslash, index,
                 "the name is stored with \"\\\" as a separator, which Windows tools take as a "
                 "folder and others as part of the name");
}

// Returns whether Windows writes a part of the name otherwise: one that ends with a dot or a
// space.
// quiet: IsQuietPath, which leaves only the stored "\\" to tell.
bool CheckPath(TContext& c, int index, std::string_view name, bool storedBackslash, bool quiet) {
  if (quiet) {
    if (storedBackslash) ReportStoredBackslash(c, index);
    return false;
  }
  const std::string absolute = AbsoluteKind(name);
  if (!absolute.empty())
    c.report.Entry(rules::kPathAbsolute, index,
                   "the name is an absolute path (" + absolute +
                       "): it is extracted outside the "
                       "folder chosen for it");
  // One pass over the parts, for ".." and for the first part Windows makes something else of.
  bool parent = false;
  bool trimmedOnWindows = false;
  std::string reserved;
  // The listing's names hold "/" for every "\": one search a part.
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t i = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, i - start);
    const bool drive = start == 0 && part.size() == 2 && IsDriveLetter(name);  // path.absolute's
    start = i + 1;
    if (part == "..") {
      parent = true;
      continue;
    }
    if (part.empty() || part == "." || drive) continue;
    trimmedOnWindows = trimmedOnWindows || part.back() == '.' || part.back() == ' ';
    if (!reserved.empty()) continue;
    if (MayBeDevice(part) || part.back() == '.' || part.back() == ' ')
      reserved = ReservedPart(part);
  }
  if (parent)
    c.report.Entry(rules::kPathParent, index,
                   "the name climbs out of the folder it is extracted into with \"..\"");
  if (storedBackslash) ReportStoredBackslash(c, index);
  if (!reserved.empty()) c.report.Entry(rules::kPathReserved, index, std::move(reserved));
  return trimmedOnWindows;
}

// Returns whether the name holds such a character.
bool CheckWindowsCharacters(TContext& c, int index, std::string_view name, bool quiet) {
  if (quiet) return false;
  std::size_t from = IsDevicePath(name) ? 4 : 0;  // its own "?" is path.absolute's
  if (IsDriveLetter(name.substr(from))) from += 2;
  std::size_t at = from;
  while (at < name.size() && !IsRefusedOnWindows(name[at])) ++at;
  if (at == name.size()) return false;
  const std::string character(1, name[at]);
  c.report.Entry(rules::kPathWindowsChar, index,
                 "the name holds " + Quoted(character) +
                     (name[at] == ':' ? ", which Windows takes for an alternate data stream"
                                      : ", which Windows does not allow in a file name") +
                     ": extracting it there fails or writes another name");
  return true;
}

bool IsBidiControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
         c == 0x200F || c == 0x061C;
}

bool IsControl(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// Whether UTF-8 has a byte that begins a control or a bidirectional control: C0, DEL, and
// the lead bytes of C1 (0xC2), of U+061C (0xD8) and of U+200E to U+2069 (0xE2). Eight bytes
// at a time: most names beyond ASCII have none.
bool MayHoldControls(std::string_view name) {
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    const std::uint64_t word = words::Load(name.data() + i);
    if ((words::ControlBytes(word) | words::BytesEqual(word, 0xC2) | words::BytesEqual(word, 0xD8) |
         words::BytesEqual(word, 0xE2)) != 0)
      return true;
  }
  for (; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7F || byte == 0xC2 || byte == 0xD8 || byte == 0xE2) return true;
  }
  return false;
}

void CheckCharacters(TContext& c, int index, std::string_view name, bool printable) {
  if (printable) return;  // most names: no NUL, control or bidi
  const std::size_t nul = name.find('\0');
  if (nul != std::string_view::npos)
    c.report.Entry(rules::kNameNul, index,
                   "the name holds a NUL byte after " + Quoted(name.substr(0, nul)) +
                       ": other tools show only what comes before it");
  if (!MayHoldControls(name)) return;
  bool control = false;
  bool bidi = false;
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x80) {
      if ((byte < 0x20 && byte != 0) || byte == 0x7F) control = true;
      ++i;
      continue;
    }
    const char32_t ch = NextCodePoint(name, i);
    if (IsControl(ch)) control = true;
    if (IsBidiControl(ch)) bidi = true;
  }
  if (control)
    c.report.Entry(rules::kNameControl, index,
                   "the name holds control characters, which a terminal or a file manager may "
                   "act on or hide");
  if (bidi)
    c.report.Entry(rules::kNameBidi, index,
                   "the name holds bidirectional controls, which make it read otherwise than it "
                   "is stored");
}

std::string AsListed(std::string_view name) {
  std::string listed(name);
  std::replace(listed.begin(), listed.end(), '\\', '/');
  return listed;
}

void CheckUnicodePath(TContext& c, int index, const TFullZipFileEntry& entry) {
  if (!entry.HasUTF8ArchiveFileName()) return;
  const std::string upath = entry.UTF8ArchiveFileName();
  const std::string_view stored = entry.StoredName();
  const bool flagged = (entry.BitFlags() & CentralFileHeader::kFlagUtf8Name) != 0;
  // The field names a plain ASCII name, as in this listing; readers that leave fields aside
  // show the header's name.
  if (!flagged && IsAscii(stored)) {
    if (AsListed(stored) != entry.ArchiveFileName())
      c.report.Entry(rules::kNameUpathMismatch, index,
                     "its header names it " + Quoted(std::string(stored)) +
                         ", its Unicode path field otherwise: readers that leave the field "
                         "aside show another name");
    return;
  }
  if (AsListed(upath) == entry.ArchiveFileName()) return;
  // A name in an old code page differs from its Unicode form: that is what the field is for.
  const bool headerIsUnicode = (entry.BitFlags() & CentralFileHeader::kFlagUtf8Name) != 0 ||
                               IsWellFormedUtf8(entry.ArchiveFileName());
  if (!headerIsUnicode) return;
  c.report.Entry(rules::kNameUpathMismatch, index,
                 "its Unicode path field names it " + Quoted(upath) +
                     ": readers that take the field show another name");
}

std::string Number(std::uint64_t value) {
  return std::to_string(value);
}

void CheckSizes(TContext& c, int index, const TFullZipFileEntry& entry) {
  const auto size = static_cast<std::uint64_t>(entry.Size());
  const auto packed = static_cast<std::uint64_t>(entry.CompressedSize());
  const std::uint16_t method = entry.Stored().method;
  if ((entry.BitFlags() & kFlagEncrypted) != 0) return;  // the sizes then count the encryption
  if (method == kStored && size != packed) {
    c.report.Entry(rules::kSizeImpossible, index,
                   "stored without compression, yet its sizes differ (" + Number(packed) +
                       " bytes stored, " + Number(size) + " declared)");
    return;
  }
  if (method == kDeflated &&
      static_cast<double>(size) > kDeflateLimit * static_cast<double>(packed)) {
    c.report.Entry(rules::kSizeImpossible, index,
                   Number(packed) + " deflated bytes cannot give the " + Number(size) +
                       " declared: deflate gives 1032 bytes for one at most");
    return;
  }
  if (size < kRatioFloor) return;
  if (packed == 0) {
    if (method != kStored)
      c.report.Entry(rules::kSizeRatio, index,
                     "declares " + Number(size) + " bytes from none stored");
    return;
  }
  const double ratio = static_cast<double>(size) / static_cast<double>(packed);
  if (ratio > c.options.maxRatio)
    c.report.Entry(rules::kSizeRatio, index,
                   "declares " + Number(size) + " bytes from " + Number(packed) + " (" +
                       Number(static_cast<std::uint64_t>(std::floor(ratio))) + ":1, above " +
                       Number(static_cast<std::uint64_t>(c.options.maxRatio)) + ":1)");
}

// Readers differ on which block gives the sizes and the offset.
void CheckZip64Blocks(TContext& c, int index, const TFullZipFileEntry& entry) {
  const int blocks = CentralZip64Blocks(entry);
  if (blocks > 1)
    c.report.Entry(rules::kHeaderZip64Twice, index,
                   "its central header holds " + Number(static_cast<std::uint64_t>(blocks)) +
                       " ZIP64 extra blocks: readers differ on which one gives its sizes and "
                       "offset");
}

// What makes the entry a folder, or nothing: a trailing separator, or its attributes.
const char* FolderBy(const TFullZipFileEntry& entry) {
  constexpr std::uint8_t kUnix = 3;
  constexpr std::uint32_t kDosFolder = 0x10;
  constexpr std::uint32_t kFolderMode = 0040000;
  const std::string_view name = entry.ArchiveFileName();
  const std::uint32_t attributes = entry.Stored().externalAttributes;
  if (!name.empty() && name.back() == '/') return "by its name (a trailing separator)";
  if (UnixFileType(entry) == kFolderMode)
    return entry.OS() == kUnix ? "by its Unix mode"
                               : "by the Unix mode in its attributes, though not made on Unix";
  if ((attributes & kDosFolder) != 0) return "by its DOS attributes";
  return nullptr;
}

void CheckFolderData(TContext& c, int index, const TFullZipFileEntry& entry) {
  // An empty folder deflated is two bytes that give nothing: only what gives bytes counts.
  const bool data =
      entry.Size() > 0 || (entry.Stored().method == kStored &&
                           (entry.BitFlags() & kFlagEncrypted) == 0 && entry.CompressedSize() > 0);
  if (!data) return;
  const char* by = FolderBy(entry);
  if (by == nullptr) return;
  c.report.Entry(
      rules::kTypeFolderData, index,
      std::string("a folder ") + by + " that holds " +
          Number(static_cast<std::uint64_t>(std::max(entry.Size(), entry.CompressedSize()))) +
          " bytes: readers differ on whether it is a file");
}

void CheckEncryption(TContext& c, int index, const TFullZipFileEntry& entry) {
  bool aes = entry.Stored().method == kAesMethod;
  for (const std::uint16_t id : entry.ExtraIds()) aes = aes || id == kAesExtraId;
  const bool encrypted = (entry.BitFlags() & kFlagEncrypted) != 0;
  if (!encrypted && !aes) return;
  const char* kind = aes                                               ? "AES"
                     : (entry.BitFlags() & kFlagStrongEncryption) != 0 ? "PKWARE strong encryption"
                                                                       : "ZipCrypto";
  c.report.Entry(rules::kTypeEncrypted, index,
                 std::string("encrypted (") + kind +
                     "): its content cannot be checked without "
                     "the password");
}

}  // namespace

int CentralZip64Blocks(const TFullZipFileEntry& entry) {
  const auto ids = entry.ExtraIds();
  return static_cast<int>(
      std::count(ids.begin(), ids.end(), ExtraFieldHeader::kZip64ExtendedInfoId));
}

std::uint32_t UnixFileType(const TFullZipFileEntry& entry) {
  constexpr std::uint32_t kTypeMask = 0170000;
  // Readers that take the high word as a Unix mode do so whatever host wrote the archive; a
  // high word of zero is no mode.
  return (entry.Stored().externalAttributes >> 16) & kTypeMask;
}

bool IsSymlink(const TFullZipFileEntry& entry) {
  constexpr std::uint32_t kLink = 0120000;
  return UnixFileType(entry) == kLink;
}

bool TargetReadable(const TFullZipFileEntry& entry) {
  return entry.Stored().method == kStored && (entry.BitFlags() & kFlagEncrypted) == 0 &&
         entry.CompressedSize() >= 0 && entry.CompressedSize() <= kLongestTarget;
}

bool LeavesTree(std::string_view linkName, std::string_view target) {
  if (target.empty()) return false;
  if (!AbsoluteKind(target).empty()) return true;
  int depth = 0;
  ForEachPart(linkName, [&depth](std::string_view part, bool last) {
    if (!last && !part.empty() && part != ".") depth += part == ".." ? -1 : 1;  // not the link
    return true;
  });
  bool leaves = false;
  ForEachPart(target, [&](std::string_view part, bool) {
    if (part.empty() || part == ".") return true;
    depth += part == ".." ? -1 : 1;
    leaves = depth < 0;
    return !leaves;
  });
  return leaves;
}

void ReportSymlink(TContext& c, int index, const std::string* target) {
  const TFullZipFileEntry& entry = c.entries.At(index);
  if (!target) {
    c.report.Entry(rules::kTypeSymlink, index,
                   std::string("a symbolic link; its target is not read ") +
                       (c.options.deep ? "(not stored as it is)" : "with --fast"));
    return;
  }
  if (LeavesTree(entry.ArchiveFileName(), *target))
    c.report.Entry(
        rules::kTypeSymlink, TSeverity::kError, index,
        "a symbolic link to " + Quoted(*target) + ", outside the tree it is extracted into");
  else
    c.report.Entry(rules::kTypeSymlink, index, "a symbolic link to " + Quoted(*target));
}

namespace {

// What the check keeps of an entry for the rules of many entries, while its memory allows.
void Keep(TContext& c, int index, const TFullZipFileEntry& entry, bool printable, bool quiet,
          bool changedOnWindows) {
  // A place's index has 30 bits, more than any bound lets the check hold.
  constexpr int kMostPlaces = 1 << 30;
  if (!c.complete) return;
  if (index >= kMostPlaces ||
      !c.memory.Take(kKeptPerEntry + (changedOnWindows ? sizeof(std::uint32_t) : 0))) {
    GiveUpAcrossEntries(c);
    return;
  }
  const std::string_view listed = entry.ArchiveFileName();
  const std::string_view stored = entry.StoredName();
  const bool asBytes = stored.data() != listed.data();
  TEntryFacts facts;
  facts.offset = static_cast<std::uint64_t>(entry.LocalHeaderOffset());
  facts.compressed = static_cast<std::uint64_t>(entry.CompressedSize());
  facts.size = static_cast<std::uint64_t>(entry.Size());
  facts.header = static_cast<std::uint64_t>(c.reader.VisitedHeaderStart());
  facts.crc = entry.Crc32();
  // Only the deep check reads the local headers whose names it compares.
  if (c.options.deep) facts.nameDigest = LocalNameDigest(asBytes ? stored : listed, asBytes);
  facts.nameLength = static_cast<std::uint16_t>(stored.size());
  facts.flags = entry.BitFlags();
  facts.method = entry.Stored().method;
  if (IsSymlink(entry)) facts.traits |= kTraitSymlink;
  if (TargetReadable(entry)) facts.traits |= kTraitTargetReadable;
  if (asBytes) facts.traits |= kTraitNameAsBytes;
  if (CentralZip64Blocks(entry) > 1) facts.traits |= kTraitZip64Twice;
  c.records.Add(facts);
  c.places.push_back(
      {PlaceKeyOf(listed, printable, quiet, c.keyScratch), static_cast<std::uint32_t>(index), 0});
  if (changedOnWindows) c.changedOnWindows.push_back(static_cast<std::uint32_t>(index));
  KeyOtherReadings(c, index, entry, printable);
}

}  // namespace

void GiveUpAcrossEntries(TContext& c) {
  c.complete = false;
  c.records.Clear();
  if (c.placesPopulated.joinable()) c.placesPopulated.join();
  TPlaces().swap(c.places);
  TPlaces().swap(c.readings);
  std::vector<std::uint32_t>().swap(c.changedOnWindows);
}

void NoteIgnoredUnicodePath(TContext& c, int index, std::string_view listed, std::string_view field,
                            const std::string& why) {
  // A field the reader left aside is taken by readers that check neither version nor CRC.
  if (AsListed(field) == listed) return;
  std::string message = "a Unicode path field " + why + " names it " + Quoted(field) +
                        ": this listing leaves the field aside, readers that take it show "
                        "another name";
  if (!c.memory.Take(message.size() + listed.size() + sizeof(TDeferredFinding))) {
    GiveUpAcrossEntries(c);
    return;
  }
  c.ignoredUnicodePaths.push_back({index, std::string(listed), std::move(message)});
}

void CheckEntry(TContext& c, int i, const TFullZipFileEntry& entry, bool storedBackslash) {
  const std::string_view name = entry.ArchiveFileName();
  const bool quiet = IsQuietPath(name);
  const bool printable = quiet || IsPrintableAscii(name);
  const bool trimmed = CheckPath(c, i, name, storedBackslash, quiet);
  const bool refused = CheckWindowsCharacters(c, i, name, quiet);
  CheckCharacters(c, i, name, printable);
  CheckUnicodePath(c, i, entry);
  CheckSizes(c, i, entry);
  CheckZip64Blocks(c, i, entry);
  CheckFolderData(c, i, entry);
  CheckEncryption(c, i, entry);
  if (IsSymlink(entry) && !(c.options.deep && TargetReadable(entry))) ReportSymlink(c, i, nullptr);
  const auto size = static_cast<std::uint64_t>(entry.Size());
  if (c.declaredTotal + size < c.declaredTotal) c.totalOverflows = true;
  c.declaredTotal += size;
  Keep(c, i, entry, printable, quiet, trimmed || refused);
}

void FinishEntryFields(TContext& c) {
  for (const TDeferredFinding& found : c.ignoredUnicodePaths)
    c.report.Named(rules::kNameUpathIgnored, found.index, found.name, found.message);
  std::vector<TDeferredFinding>().swap(c.ignoredUnicodePaths);
  if (c.totalOverflows || c.declaredTotal > c.options.maxTotal)
    c.report.Archive(rules::kSizeRatio,
                     "the entries declare " +
                         (c.totalOverflows ? std::string("more than 18446744073709551615")
                                           : Number(c.declaredTotal)) +
                         " bytes in all, above " + Number(c.options.maxTotal));
}

}  // namespace fendrel::check
