#include "listing/listing.h"

#include <memory>
#include <new>

#include "listing/archive_source.h"
#include "listing/inner_archives.h"
#include "platform/exceptions.h"
#include "platform/messages.h"
#include "platform/slice_stream.h"
#include "text/format.h"
#include "zip/unzipper.h"

namespace fendrel {

namespace {

void AppendLine(std::string& out, std::string_view archivePath, std::span<const std::string> within,
                std::string_view name, bool raw, bool nameShownAsIs) {
  if (raw) {
    out += archivePath;
    for (const std::string& container : within) {
      out += '\\';
      out += container;
    }
    out += '\\';
    out += name;
    return;
  }
  AppendVisible(out, archivePath);
  for (const std::string& container : within) {
    out += '\\';
    AppendVisible(out, container);
  }
  out += '\\';
  if (nameShownAsIs)
    out += name;
  else
    AppendVisible(out, name);
}

}  // namespace

void AppendListingLine(std::string& out, std::string_view archivePath,
                       std::span<const std::string> within, std::string_view name, bool raw) {
  AppendLine(out, archivePath, within, name, raw, false);
}

void AppendListingLine(std::string& out, std::string_view archivePath, std::string_view name,
                       bool raw) {
  AppendLine(out, archivePath, {}, name, raw, false);
}

void AppendListingLine(std::string& out, std::string_view archivePath,
                       std::span<const std::string> within, const TFullZipFileEntry& entry,
                       bool raw) {
  AppendLine(out, archivePath, within, raw ? entry.StoredName() : entry.ArchiveFileName(), raw,
             entry.NameShownAsIs());
}

std::string TotalLine(std::int64_t count) {
  return "Total: " + std::to_string(count);
}

namespace {

TNamesRead NamesReadBy(const TUnZipper& reader) {
  return {reader.CodePage(), reader.CodePageRival(), reader.HasLegacyNames()};
}

// Each entry to the sink as the reader makes it: the listing keeps no entry behind.
class TSinkVisitor : public TEntryVisitor {
 public:
  // archivePath: as the lines show it.
  TSinkVisitor(const TUnZipper& reader, std::string_view archivePath, TListingSink& sink)
      : reader_(reader), archivePath_(archivePath), sink_(sink) {}
  void Ready(int entries) override {
    sink_.NamesReadIn(NamesReadBy(reader_));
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

// The listing with inner archives: each archive's entries are kept while it is listed, so that
// the places of its inner archives are known, and announced, before its first line.
class TNestedListing {
 public:
  TNestedListing(TListingSink& sink, int codePage, std::string_view shown)
      : sink_(sink), codePage_(codePage), shown_(shown) {}

  // False when the sink ended the listing. Raises what the outer archive's examination raises;
  // an inner archive's failure is told to the sink, unless the server or the user ended it.
  bool List(TStream& stream) {
    if (!ListLevel(stream)) return false;
    sink_.SetWithin({});
    return true;
  }
  int Count() const { return count_; }
  const std::string& Comment() const { return comment_; }

 private:
  bool ListLevel(TStream& stream) {
    TUnZipper reader;
    // Its messages name an inner archive as its lines do: "OUTER\\lib/a.jar".
    std::string name(shown_);
    for (const std::string& container : within_) name += '\\' + container;
    reader.SetFileName(name);
    reader.SetCodePage(codePage_);
    reader.Examine(stream);
    const TFullZipFileEntries& entries = reader.Entries();
    if (within_.empty()) {
      comment_ = reader.FileComment();
      sink_.NamesReadIn(NamesReadBy(reader));
      sink_.Expecting(entries.Count());
    }
    const std::vector<TInnerArchive> inner = static_cast<int>(within_.size()) < kMostNestingLevels
                                                 ? FindInnerArchives(stream, reader)
                                                 : std::vector<TInnerArchive>{};
    std::size_t next = 0;
    for (int i = 0; i < entries.Count(); ++i) {
      sink_.SetWithin(within_);
      if (!sink_.Entry(shown_, i, entries[i])) return false;
      ++count_;
      if (next == inner.size() || inner[next].index != i) continue;
      within_.emplace_back(entries[i].ArchiveFileName());
      TSliceStream slice(stream, inner[next++].data);
      bool goOn = true;
      try {
        goOn = ListLevel(slice);
      } catch (const ERemoteError&) {
        // The server failed or the user cancelled: nothing more can be read.
        throw;
      } catch (const Exception& e) {
        sink_.SetWithin(within_);
        goOn = sink_.InnerFailed(shown_, e.Message());
      }
      within_.pop_back();
      if (!goOn) return false;
    }
    return true;
  }

  TListingSink& sink_;
  int codePage_;
  std::string_view shown_;
  std::vector<std::string> within_;
  int count_ = 0;
  std::string comment_;
};

bool ListOnce(const TArchivePath& archive, TListingSink& sink, int codePage, TTransfer* transfer,
              TNesting nesting) {
  TArchiveSource source(archive, transfer);
  TListingTotal total;
  // The reader's messages name the archive: an address's user info stays out of them.
  if (!ListStream(source.Stream(), source.Shown(), sink, codePage, nesting, total)) return false;
  source.Finish();
  return sink.Total(source.Shown(), total.count, total.comment);
}

}  // namespace

bool ListStream(TStream& stream, const std::string& shown, TListingSink& sink, int codePage,
                TNesting nesting, TListingTotal& total) {
  if (nesting == TNesting::kInnerArchives) {
    TNestedListing listing(sink, codePage, shown);
    if (!listing.List(stream)) return false;
    total = {listing.Count(), listing.Comment()};
    return true;
  }
  auto reader = std::make_unique<TUnZipper>();
  reader->SetFileName(shown);
  reader->SetCodePage(codePage);
  TSinkVisitor visitor(*reader, shown, sink);
  if (!reader->ExamineEach(stream, visitor)) return false;
  total = {visitor.Count(), reader->FileComment()};
  return true;
}

bool ListArchive(const TArchivePath& archive, TListingSink& sink, int codePage, TTransfer* transfer,
                 TNesting nesting) {
  try {
    return ListOnce(archive, sink, codePage, transfer, nesting);
  } catch (const std::bad_alloc&) {
    // Said as the archive's failure, not the library's "std::bad_alloc" or an abort.
    throw EOutOfMemory(Format(kSOutOfMemoryArchiveEx, {archive.Shown()}));
  }
}

bool TListingLines::Entry(std::string_view archivePath, int /*index*/,
                          const TFullZipFileEntry& entry) {
  line_.clear();
  AppendListingLine(line_, archivePath, Within(), entry, raw_);
  return Line(line_);
}

bool TListingLines::Total(std::string_view /*archivePath*/, int count,
                          std::string_view /*archiveComment*/) {
  return Line(TotalLine(count));
}

}  // namespace fendrel
