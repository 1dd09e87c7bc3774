#include "listing/inner_archives.h"

#include <array>
#include <iterator>
#include <map>
#include <optional>

#include "platform/exceptions.h"
#include "text/ascii_case.h"
#include "zip/little_endian.h"
#include "zip/read_ahead.h"
#include "zip/records.h"

namespace fendrel {
namespace {

constexpr auto kLocalHeaderSize = static_cast<std::int64_t>(LocalFileHeader::kSize);
constexpr auto kEndRecordSize = static_cast<std::int64_t>(EndOfCentralDirRecord::kSize);
// Room announced after a local header's name for its extra field and the data's first bytes.
constexpr std::int64_t kLocalRoom = 1024;

bool Candidate(const TFullZipFileEntry& entry, std::int64_t directoryStart) {
  return entry.Stored().method == 0 && (entry.BitFlags() & kFlagEncrypted) == 0 &&
         entry.CompressedSize() >= kEndRecordSize && entry.LocalHeaderOffset() >= 0 &&
         entry.LocalHeaderOffset() < directoryStart &&
         entry.CompressedSize() <= directoryStart - entry.LocalHeaderOffset();
}

// The entry's data, when its local header is there and the data lies before the directory.
std::optional<TByteRange> DataOf(TStream& stream, const TFullZipFileEntry& entry,
                                 std::int64_t directoryStart) {
  std::array<std::uint8_t, LocalFileHeader::kSize> image{};
  SeekOrFailRead(stream, entry.LocalHeaderOffset());
  stream.ReadBuffer(image.data(), image.size());
  const LocalFileHeader local = LocalFileHeader::Decode(image.data());
  if (local.Signature != LocalFileHeader::kSignature) return std::nullopt;
  const std::int64_t start =
      entry.LocalHeaderOffset() + kLocalHeaderSize + local.FileNameLength + local.ExtraFieldLength;
  if (start > directoryStart || entry.CompressedSize() > directoryStart - start)
    return std::nullopt;
  return TByteRange{start, entry.CompressedSize()};
}

std::uint32_t SignatureAt(TStream& stream, std::int64_t position) {
  std::array<std::uint8_t, 4> bytes{};
  SeekOrFailRead(stream, position);
  stream.ReadBuffer(bytes.data(), bytes.size());
  return le::U32(bytes.data());
}

bool HoldsArchive(TStream& stream, TByteRange data) {
  return SignatureAt(stream, data.start) == LocalFileHeader::kSignature ||
         SignatureAt(stream, data.start + data.length - kEndRecordSize) ==
             EndOfCentralDirRecord::kSignature;
}

}  // namespace

std::vector<TInnerArchive> FindInnerArchives(TStream& stream, const TUnZipper& reader) {
  const TFullZipFileEntries& entries = reader.Entries();
  const std::int64_t directoryStart = reader.Layout().directoryStart;
  std::vector<int> candidates;
  std::vector<TByteRange> places;
  for (int i = 0; i < entries.Count(); ++i) {
    const TFullZipFileEntry& entry = entries[i];
    if (!Candidate(entry, directoryStart)) continue;
    candidates.push_back(i);
    const std::int64_t offset = entry.LocalHeaderOffset();
    places.push_back(
        {offset,
         kLocalHeaderSize + static_cast<std::int64_t>(entry.StoredName().size()) + kLocalRoom});
  }
  stream.WillReadPlaces(places);
  // Where each candidate's data lies, from its local header, and then whether it holds an
  // archive, from its first and last bytes: the ends are announced together once known.
  std::vector<TInnerArchive> found;
  for (const int index : candidates) {
    try {
      if (const auto data = DataOf(stream, entries[index], directoryStart))
        found.push_back({index, *data});
    } catch (const EReadError&) {
      // A local header past the end of the file holds nothing to list.
    }
  }
  places.clear();
  for (const TInnerArchive& inner : found) {
    places.push_back({inner.data.start, 4});
    places.push_back({inner.data.start + inner.data.length - kEndRecordSize, kEndRecordSize});
  }
  stream.WillReadPlaces(places);
  std::vector<TInnerArchive> archives;
  // Each byte is read as part of one inner archive at most: entries that share their data
  // would otherwise list it again, and again at every level below, a listing without end.
  std::map<std::int64_t, std::int64_t> taken;  // start -> end of the data already read
  for (const TInnerArchive& inner : found) {
    const std::int64_t start = inner.data.start;
    const std::int64_t end = start + inner.data.length;
    const auto after = taken.upper_bound(start);
    if (after != taken.end() && after->first < end) continue;
    if (after != taken.begin() && std::prev(after)->second > start) continue;
    try {
      if (!HoldsArchive(stream, inner.data)) continue;
    } catch (const EReadError&) {
      continue;
    }
    archives.push_back(inner);
    taken.emplace(start, end);
  }
  return archives;
}

bool NamedAsArchive(std::string_view name) {
  static constexpr std::string_view kExtensions[] = {".zip", ".jar",   ".war", ".ear", ".apk",
                                                     ".aar", ".nupkg", ".whl", ".xpi", ".epub"};
  for (const std::string_view extension : kExtensions)
    if (name.size() > extension.size() &&
        EqualIgnoringAsciiCase(name.substr(name.size() - extension.size()), extension))
      return true;
  return false;
}

}  // namespace fendrel
