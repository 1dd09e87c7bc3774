/*
 * Takes paths apart as text and builds the names of backup and temporary files. The temporary
 * names have a fixed layout, a dot, the stem, the mark, eight digits and the ending, which
 * TemporaryNameFor writes and IsTemporaryNameFor checks; both take the stem from TemporaryStem, so
 * they agree on shortened names too.
 */
#include "platform/file_names.h"

#include <random>

#include "platform/os_file.h"

namespace fendrel {

std::string ExtractFileExt(std::string_view path) {
  const auto at = path.find_last_of("/\\:.");
  // Whichever of these characters comes last decides: "a.b/c" stops at the slash and has no
  // extension. A leading dot, as in ".profile" or "dir/.profile", starts a name and not an
  // extension.
  if (at == std::string_view::npos || path[at] != '.' || at == 0) return {};
  if (path[at - 1] == '/' || path[at - 1] == '\\') return {};
  return std::string(path.substr(at));
}

std::string ExtractFileDir(std::string_view path) {
  const std::size_t at = path.find_last_of(os::PathSeparators());
  if (at == std::string_view::npos) return {};
  // A root keeps its separator: "/a" gives "/", and "C:/a" gives "C:/", since "C:" alone means the
  // current folder of that drive.
  const bool root = at == 0 || (at == 2 && path[1] == ':');
  return std::string(path.substr(0, root ? at + 1 : at));
}

std::string ReservedDeviceName(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/:");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The first dot ends the name, so "NUL.tar.gz" is still NUL.
  name = name.substr(0, name.find('.'));
  // Windows drops the spaces before the extension: "AUX .txt" is the device as well.
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  static constexpr std::string_view kFixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const std::string_view fixed : kFixed)
    if (upper == fixed) return upper;
  const bool numbered =
      upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0);
  if (numbered && upper[3] >= '1' && upper[3] <= '9') return upper;
  return {};
}

std::string BackupNameFor(std::string_view fileName) {
  constexpr std::size_t kLongestName = 255;  // bytes on POSIX, UTF-16 units (fewer) on Windows
  std::random_device random;
  std::string suffix = ".fendrel-" + std::to_string(random() % 100000000u) + ".bak";
  // The suffix has at most 21 bytes; where it does not fit, it becomes the whole name and the
  // file's own name is dropped.
  if (fileName.size() + suffix.size() > kLongestName) return suffix;
  return std::string(fileName) + suffix;
}

namespace {

constexpr std::string_view kTemporaryMark = ".fendrel-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kTemporaryDigits = 8;

// The part of fileName that a temporary name carries: all of it where it fits beside the mark,
// else its first bytes, never cutting a UTF-8 sequence (a UTF-16 name is never longer).
std::string_view TemporaryStem(std::string_view fileName) {
  constexpr std::size_t kLongestName = 255;
  // 255 - 1 - 9 - 8 - 4 = 233 bytes, the 1 being the leading dot.
  constexpr std::size_t kRoom =
      kLongestName - 1 - kTemporaryMark.size() - kTemporaryDigits - kTemporaryEnd.size();
  if (fileName.size() <= kRoom) return fileName;
  // Steps back while the first byte left out is a continuation byte: a two-byte character at 232
  // and 233 moves the cut to 232.
  std::size_t cut = kRoom;
  while (cut > 0 && (static_cast<unsigned char>(fileName[cut]) & 0xC0) == 0x80) --cut;
  return fileName.substr(0, cut);
}

}  // namespace

std::string TemporaryNameFor(std::string_view fileName) {
  std::random_device random;
  std::string digits = std::to_string(random() % 100000000u);
  // The remainder has at most eight digits, so the count cannot wrap; 42 becomes "00000042".
  digits.insert(0, kTemporaryDigits - digits.size(), '0');
  std::string name = ".";
  name += TemporaryStem(fileName);
  name += kTemporaryMark;
  name += digits;
  name += kTemporaryEnd;
  return name;
}

bool IsTemporaryNameFor(std::string_view name, std::string_view fileName) {
  const std::string_view stem = TemporaryStem(fileName);
  const std::size_t length =
      1 + stem.size() + kTemporaryMark.size() + kTemporaryDigits + kTemporaryEnd.size();
  // The exact length is checked first, which keeps every index and substr below within the name.
  if (name.size() != length || name[0] != '.' || name.substr(1, stem.size()) != stem) return false;
  name.remove_prefix(1 + stem.size());
  if (name.substr(0, kTemporaryMark.size()) != kTemporaryMark) return false;
  name.remove_prefix(kTemporaryMark.size());
  for (std::size_t i = 0; i < kTemporaryDigits; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return name.substr(kTemporaryDigits) == kTemporaryEnd;
}

}  // namespace fendrel
