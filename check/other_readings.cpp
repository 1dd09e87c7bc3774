// Names that are two to this listing and one to a reader that reads names otherwise:
// - as UTF-8, what is not UTF-8 made U+FFFD (most tools on Linux and macOS, browsers' zip
//   libraries, .NET on UTF-8): "a\x80b" and "a\xc7b" are "a\uFFFDb" twice;
// - in code page 437 and extracted on Windows (Python's zipfile, many Java and .NET readers);
// - as this listing reads them, extracted on Windows.
// Windows drops trailing dots and spaces from each part, extractors put "_" for the characters
// it refuses, and its file systems ignore case. The two byte readings are keyed from the stored
// bytes without decoding them; only names that share a key are read in full.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "check/finding_rules.h"
#include "check/report.h"
#include "names/code_pages.h"
#include "names/name_letters.h"
#include "platform/unicode.h"
#include "text/utf.h"
#include "text/visible_text.h"
#include "zip/records.h"

namespace fendrel::check {
namespace {

enum class TReading : std::uint16_t { kUtf8, kCp437OnWindows, kListedOnWindows };

constexpr std::string_view kReaders[] = {
    "in readers that take names as UTF-8 (most tools on Linux and macOS)",
    "in readers that take names in code page 437 and extract on Windows (Python's zipfile, many "
    "Java and .NET readers)",
    "once extracted on Windows",
};

// What Windows keeps of a name: each part without its trailing dots and spaces ("." and ".."
// aside). Calls put with each byte kept and each separator, in order.
template <typename Put>
void ForEachKeptByte(std::string_view name, Put put) {
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t i = std::min(name.find('/', start), name.size());
    std::size_t end = i;
    const std::string_view part = name.substr(start, i - start);
    if (part != "." && part != "..")
      while (end > start && (name[end - 1] == '.' || name[end - 1] == ' ')) --end;
    for (std::size_t b = start; b < end; ++b) put(name[b]);
    if (i < name.size()) put('/');
    start = i + 1;
  }
}

// A name as Windows writes it: what it keeps, "_" for each character that it refuses. The
// bytes beyond ASCII stay.
std::string OnWindows(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  ForEachKeptByte(name, [&out](char c) { out += IsRefusedOnWindows(c) ? '_' : c; });
  return out;
}

// FNV-1a, fed a byte at a time: the byte readings' keys are made without a string.
class THash {
 public:
  void Add(unsigned char byte) {
    value_ ^= byte;
    value_ *= 0x100000001B3ull;
  }
  std::uint64_t Value() const { return value_; }
  static std::uint64_t Of(std::string_view text) {
    THash hash;
    for (const char c : text) hash.Add(static_cast<unsigned char>(c));
    return hash.Value();
  }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// What stands for U+FFFD in the UTF-8 reading's key: a byte that UTF-8 never holds.
constexpr unsigned char kReplaced = 0xFF;

// The key of a name read as UTF-8, each ill-formed sequence (and U+FFFD itself) one U+FFFD;
// false when there is none, and the reading is then the name's own.
bool Utf8ReadingKey(std::string_view bytes, std::uint64_t& key) {
  THash hash;
  bool replaced = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t start = i;
    if (NextCodePoint(bytes, i) == 0xFFFD) {
      hash.Add(kReplaced);
      replaced = true;
      continue;
    }
    for (std::size_t b = start; b < i; ++b) hash.Add(static_cast<unsigned char>(bytes[b]));
  }
  key = hash.Value();
  return replaced;
}

// Code page 437 by the byte, and each byte's small letter's byte: Windows ignores case.
class TCp437 {
 public:
  TCp437() {
    std::array<char, 256> smallByte{};
    for (int b = 0; b < 0x100; ++b) smallByte[static_cast<std::size_t>(b)] = static_cast<char>(b);
    for (int b = 'A'; b <= 'Z'; ++b)
      smallByte[static_cast<std::size_t>(b)] = static_cast<char>(b + 0x20);
    table_ = TCodePageTable::For(437);
    if (table_) {
      for (int b = 0x80; b < 0x100; ++b) {
        const char one = static_cast<char>(b);
        std::size_t i = 0;
        byteOf_[table_->Next(std::string_view(&one, 1), i)] = one;
      }
      for (int b = 0x80; b < 0x100; ++b) {
        const char one = static_cast<char>(b);
        std::size_t i = 0;
        const auto small = byteOf_.find(SmallLetter(table_->Next(std::string_view(&one, 1), i)));
        if (small != byteOf_.end()) smallByte[static_cast<std::size_t>(b)] = small->second;
      }
    }
    for (int b = 0; b < 0x100; ++b) {
      const auto c = static_cast<char>(b);
      keyByte_[static_cast<std::size_t>(b)] =
          smallByte[static_cast<unsigned char>(IsRefusedOnWindows(c) ? '_' : c)];
    }
  }

  // The key of bytes read in 437 and written on Windows: what Windows keeps of each part, "_"
  // for what it refuses, every byte its small letter's.
  std::string Key(std::string_view bytes) const {
    std::string key;
    ForEachKeptByte(bytes, [&](char c) { key += keyByte_[static_cast<unsigned char>(c)]; });
    return key;
  }
  // The same key, hashed as it is made.
  std::uint64_t KeyHash(std::string_view bytes) const {
    THash hash;
    ForEachKeptByte(bytes, [&](char c) {
      hash.Add(static_cast<unsigned char>(keyByte_[static_cast<unsigned char>(c)]));
    });
    return hash.Value();
  }
  // A UTF-8 name's bytes in 437, when it has them all.
  bool Encode(std::string_view utf8, std::string& out) const {
    out.clear();
    for (std::size_t i = 0; i < utf8.size();) {
      const char32_t c = NextCodePoint(utf8, i);
      if (c < 0x80) {
        out += static_cast<char>(c);
        continue;
      }
      const auto at = byteOf_.find(c);
      if (at == byteOf_.end()) return false;
      out += at->second;
    }
    return true;
  }
  std::string Decoded(std::string_view bytes) const {
    return table_ ? table_->Decoded(bytes) : std::string(bytes);
  }

 private:
  const TCodePageTable* table_ = nullptr;
  std::array<char, 256> keyByte_{};  // "_" for what Windows refuses, then the small letter
  std::unordered_map<char32_t, char> byteOf_;
};

const TCp437& Cp437() {
  static const TCp437 table;
  return table;
}

// The reading rides in the place's spare field, and in its key.
TPlace Reading(TReading reading, std::uint32_t index, std::uint64_t hash) {
  const auto r = static_cast<std::uint16_t>(reading);
  return {hash * 3 + r, index, r};
}

class TOtherReadings {
 public:
  TOtherReadings(TContext& c, const std::vector<bool>& reported) : c_(c), reported_(reported) {}

  void Run() {
    for (const std::uint32_t index : c_.changedOnWindows)
      if (!AddListedOnWindows(static_cast<int>(index))) return;
    TPlaces& reads = c_.readings;
    SortPlacesByKey(reads);
    for (std::size_t start = 0; start < reads.size();) {
      std::size_t end = start + 1;
      while (end < reads.size() && reads[end].key == reads[start].key) ++end;
      if (end - start > 1) Resolve(start, end);
      start = end;
    }
    for (const auto& [index, message] : found_)
      c_.report.Entry(rules::kDupOtherReading, static_cast<int>(index), message);
  }

 private:
  // False past the check's memory bound: the other readings are then not told.
  bool Add(TReading reading, int index, const std::string& text) {
    if (!c_.memory.Take(sizeof(TPlace))) {
      c_.complete = false;
      return false;
    }
    c_.readings.push_back(Reading(reading, static_cast<std::uint32_t>(index), THash::Of(text)));
    return true;
  }

  // A name that Windows writes otherwise may become one that the listing has as it is: that
  // one's key is its place's, made of the name as the listing shows it.
  bool AddListedOnWindows(int index) {
    const std::string written = OnWindows(c_.entries.At(index).ArchiveFileName());
    if (!Add(TReading::kListedOnWindows, index, CaseKeyUtf8(written))) return false;
    const std::uint64_t placeKey = PlaceKeyOf(written);
    const auto range =
        std::equal_range(c_.places.begin(), c_.places.end(), TPlace{placeKey, 0, 0},
                         [](const TPlace& a, const TPlace& b) { return a.key < b.key; });
    for (auto p = range.first; p != range.second; ++p)
      if (static_cast<int>(p->index) != index &&
          !Add(TReading::kListedOnWindows, static_cast<int>(p->index),
               CaseKeyUtf8(OnWindows(c_.entries.At(static_cast<int>(p->index)).ArchiveFileName()))))
        return false;
    return true;
  }

  // What the reader shows the entry's name as, and the key it compares names by.
  std::pair<std::string, std::string> ReadAs(TReading reading, std::uint32_t index) const {
    const TFullZipFileEntry& entry = c_.entries.At(static_cast<int>(index));
    const bool flagged = (entry.BitFlags() & CentralFileHeader::kFlagUtf8Name) != 0;
    const TCp437& cp437 = Cp437();
    switch (reading) {
      case TReading::kUtf8: {
        std::string shown = RepairedUtf8(entry.StoredName());
        return {shown, shown};
      }
      case TReading::kCp437OnWindows: {
        if (flagged) {
          std::string bytes;
          cp437.Encode(entry.ArchiveFileName(), bytes);
          return {OnWindows(entry.ArchiveFileName()), cp437.Key(bytes)};
        }
        return {OnWindows(cp437.Decoded(entry.StoredName())), cp437.Key(entry.StoredName())};
      }
      case TReading::kListedOnWindows:
        break;
    }
    std::string shown = OnWindows(entry.ArchiveFileName());
    return {shown, CaseKeyUtf8(shown)};
  }

  void Resolve(std::size_t start, std::size_t end) {
    TPlaces& reads = c_.readings;
    // In directory order: the sort leaves equal keys in any order, and each name must meet the
    // first entry it collides with, whatever the platform's sort did.
    const auto groupBegin = reads.begin() + static_cast<std::ptrdiff_t>(start);
    const auto groupEnd = reads.begin() + static_cast<std::ptrdiff_t>(end);
    std::sort(groupBegin, groupEnd, [](const TPlace& a, const TPlace& b) {
      return a.index != b.index ? a.index < b.index : a.spare < b.spare;
    });
    std::unordered_map<std::string, std::uint32_t> first;  // by reader and key
    for (std::size_t r = start; r < end; ++r) {
      const TPlace& read = reads[r];
      const auto reading = static_cast<TReading>(read.spare);
      const auto [shown, key] = ReadAs(reading, read.index);
      const std::string readerKey = std::to_string(read.spare) + ":" + key;
      const auto [at, isFirst] = first.try_emplace(readerKey, read.index);
      if (isFirst || at->second == read.index) continue;
      const std::uint32_t later = std::max(at->second, read.index);
      const std::uint32_t earlier = std::min(at->second, read.index);
      if (Reported(later) || found_.count(later)) continue;
      // Names the listing itself shows alike are the other duplicate findings'.
      const std::string laterName(c_.entries.At(static_cast<int>(later)).ArchiveFileName());
      if (laterName == c_.entries.At(static_cast<int>(earlier)).ArchiveFileName()) continue;
      std::string message = "the same name as entry " + std::to_string(earlier) + ", ";
      message += Quoted(VisibleText(RepairedUtf8(shown)));
      message += ", ";
      message += kReaders[read.spare];
      message += ": one replaces the other";
      found_.emplace(later, std::move(message));
    }
  }

  bool Reported(std::uint32_t index) const { return index < reported_.size() && reported_[index]; }

  TContext& c_;
  const std::vector<bool>& reported_;
  std::map<std::uint32_t, std::string> found_;  // in entry order
};

}  // namespace

void KeyOtherReadings(TContext& c, int index, const TFullZipFileEntry& entry, bool printable) {
  if (printable || !c.complete) return;
  const std::string_view listed = entry.ArchiveFileName();
  const std::string_view stored = entry.StoredName();
  const bool flagged = (entry.BitFlags() & CentralFileHeader::kFlagUtf8Name) != 0;
  const auto at = static_cast<std::uint32_t>(index);
  std::uint64_t keys[2];
  TReading readings[2];
  int count = 0;
  if (std::uint64_t key = 0; Utf8ReadingKey(stored, key)) {
    keys[count] = key;
    readings[count++] = TReading::kUtf8;
  }
  const TCp437& cp437 = Cp437();
  std::string bytes;
  if (!flagged && !IsAscii(stored)) {
    keys[count] = cp437.KeyHash(stored);
    readings[count++] = TReading::kCp437OnWindows;
  } else if (flagged && !IsAscii(listed) && cp437.Encode(listed, bytes)) {
    keys[count] = cp437.KeyHash(bytes);
    readings[count++] = TReading::kCp437OnWindows;
  }
  if (count == 0) return;
  if (!c.memory.Take(sizeof(TPlace) * static_cast<std::size_t>(count))) {
    GiveUpAcrossEntries(c);
    return;
  }
  for (int k = 0; k < count; ++k) c.readings.push_back(Reading(readings[k], at, keys[k]));
}

void CheckOtherReadings(TContext& context, const std::vector<bool>& reported) {
  TOtherReadings(context, reported).Run();
}

}  // namespace fendrel::check
