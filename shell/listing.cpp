/*
 * Examines an archive, then gives a sink the code page of its names, each entry in order and the
 * closing total. A sink that returns false for an entry ends the listing there, without a total.
 * The line-building sink turns entries and total into text for its Line.
 */
#include "shell/listing.h"

#include <memory>

#include "zip/unzipper.h"

namespace fendrel {

void AppendListingLine(std::string& out, std::string_view archivePath, std::string_view name,
                       bool raw) {
  // Raw bytes go out unchanged, so a name holding a line break spans two lines.
  if (raw) {
    out += archivePath;
    out += '\\';
    out += name;
    return;
  }
  AppendVisible(out, archivePath);
  out += '\\';
  AppendVisible(out, name);
}

std::string TotalLine(std::int64_t count) {
  return "Total: " + std::to_string(count);
}

bool ListArchive(const std::string& path, TListingSink& sink, int codePage) {
  auto reader = std::make_unique<TUnZipper>();
  reader->SetFileName(path);
  reader->SetCodePage(codePage);
  reader->Examine();
  sink.NamesReadIn(reader->CodePage(), reader->HasLegacyNames());
  const TFullZipFileEntries& entries = reader->Entries();
  const int count = entries.Count();
  for (int i = 0; i < count; ++i)
    if (!sink.Entry(reader->FileName(), i, entries[i])) return false;
  return sink.Total(reader->FileName(), count, reader->FileComment());
}

bool TListingLines::Entry(std::string_view archivePath, int /*index*/,
                          const TFullZipFileEntry& entry) {
  // Emptied first, since AppendListingLine only appends to what the buffer holds.
  line_.clear();
  AppendListingLine(line_, archivePath, raw_ ? entry.StoredName() : entry.ArchiveFileName(), raw_);
  return Line(line_);
}

bool TListingLines::Total(std::string_view /*archivePath*/, int count,
                          std::string_view /*archiveComment*/) {
  return Line(TotalLine(count));
}

}  // namespace fendrel
