#include "listing/listing.h"

#include <memory>
#include <new>

#include "listing/archive_source.h"
#include "platform/exceptions.h"
#include "platform/messages.h"
#include "text/format.h"
#include "zip/unzipper.h"

namespace fendrel {

void AppendListingLine(std::string& out, std::string_view archivePath, std::string_view name,
                       bool raw) {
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

namespace {

// Each entry to the sink as the reader makes it: the listing keeps no entry behind.
class TSinkVisitor : public TEntryVisitor {
 public:
  // archivePath: as the lines show it.
  TSinkVisitor(const TUnZipper& reader, std::string_view archivePath, TListingSink& sink)
      : reader_(reader), archivePath_(archivePath), sink_(sink) {}
  void Ready(int entries) override {
    sink_.NamesReadIn(reader_.CodePage(), reader_.HasLegacyNames());
    sink_.Expecting(entries);
  }
  bool Entry(int index, const TFullZipFileEntry& entry) override {
    count_ = index + 1;
    return sink_.Entry(archivePath_, index, entry);
  }
  int Count() const { return count_; }

 private:
  const TUnZipper& reader_;
  std::string_view archivePath_;
  TListingSink& sink_;
  int count_ = 0;
};

bool ListOnce(const TArchivePath& archive, TListingSink& sink, int codePage, TTransfer* transfer) {
  TArchiveSource source(archive, transfer);
  auto reader = std::make_unique<TUnZipper>();
  // The reader's messages name the archive: an address's user info stays out of them.
  const std::string& shown = source.Shown();
  reader->SetFileName(shown);
  reader->SetCodePage(codePage);
  TSinkVisitor visitor(*reader, shown, sink);
  if (!reader->ExamineEach(source.Stream(), visitor)) return false;
  source.Finish();
  return sink.Total(shown, visitor.Count(), reader->FileComment());
}

}  // namespace

bool ListArchive(const TArchivePath& archive, TListingSink& sink, int codePage,
                 TTransfer* transfer) {
  try {
    return ListOnce(archive, sink, codePage, transfer);
  } catch (const std::bad_alloc&) {
    // Said as the archive's failure, not the library's "std::bad_alloc" or an abort.
    throw EOutOfMemory(Format(kSOutOfMemoryArchiveEx, {archive.Shown()}));
  }
}

bool TListingLines::Entry(std::string_view archivePath, int /*index*/,
                          const TFullZipFileEntry& entry) {
  line_.clear();
  AppendListingLine(line_, archivePath, raw_ ? entry.StoredName() : entry.ArchiveFileName(), raw_);
  return Line(line_);
}

bool TListingLines::Total(std::string_view /*archivePath*/, int count,
                          std::string_view /*archiveComment*/) {
  return Line(TotalLine(count));
}

}  // namespace fendrel
