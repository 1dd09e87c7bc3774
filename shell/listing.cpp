#include "shell/listing.h"

#include <algorithm>
#include <memory>

#include "platform/utf.h"
#include "zip/unzipper.h"

namespace fendrel {
namespace {

// Bytes that can be shown as they are: printable ASCII.
bool IsPlain(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x7F;
}

void AppendCodeName(std::string& out, char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "<U+";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
  out += '>';
}

}  // namespace

// Characters that would move, end or reorder what the user sees: C1 controls (NEL among them),
// the line and paragraph separators, and the bidirectional marks, embeddings, overrides and
// isolates ("invoice_<U+202E>fdp.exe" shows as "invoice_exe.pdf").
bool IsHiddenCharacter(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F ||
         c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Names shown as they are: see Decisions in README.md.
void AppendVisible(std::string& out, std::string_view text) {
  if (std::all_of(text.begin(), text.end(), IsPlain)) {
    out += text;
    return;
  }
  for (std::size_t i = 0; i < text.size();) {
    if (IsPlain(text[i])) {
      out += text[i++];
      continue;
    }
    const char32_t c = NextCodePoint(text, i);  // an ill-formed sequence gives U+FFFD
    if (c < 0x20 || c == 0x7F) {
      // U+2400 + code, or U+2421 for DEL.
      AppendUtf8(out, c == 0x7F ? 0x2421 : 0x2400 + c);
    } else if (IsHiddenCharacter(c)) {
      AppendCodeName(out, c);
    } else {
      AppendUtf8(out, c);
    }
  }
}

std::string VisibleText(std::string_view text) {
  std::string out;
  AppendVisible(out, text);
  return out;
}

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
  line_.clear();
  AppendListingLine(line_, archivePath, raw_ ? entry.StoredName() : entry.ArchiveFileName(), raw_);
  return Line(line_);
}

bool TListingLines::Total(std::string_view /*archivePath*/, int count,
                          std::string_view /*archiveComment*/) {
  return Line(TotalLine(count));
}

}  // namespace fendrel
