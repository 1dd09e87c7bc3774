// Names that collide: the same bytes (a reader keeps one entry, an extractor another), the
// same path once empty and "." parts are dropped, the same name in another case or another
// Unicode form, which a case-blind or normalising file system makes one file, and names that
// the listing shows alike. Entries are sorted by a hash of the loosest key; only the rare
// groups that share one are compared in full.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "check/finding_rules.h"
#include "check/report.h"
#include "platform/unicode.h"
#include "text/byte_words.h"
#include "text/simple_case.h"
#include "text/utf.h"
#include "text/visible_text.h"

namespace fendrel::check {
namespace {

// The path an extractor writes: "a//b", "./a/b", "a/./b" and "a/b/" are all "a/b". ".." parts
// stay (path.parent's).
std::string PathOf(std::string_view name) {
  std::string path;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != '/') continue;
    const std::string_view part = name.substr(start, i - start);
    if (!part.empty() && part != ".") {
      if (!path.empty()) path += '/';
      path += part;
    }
    start = i + 1;
  }
  return path;
}

// Whether a printable ASCII name is its own path once a folder's trailing "/" is dropped: most
// names, which then cost one key made in place.
bool IsPlainPath(std::string_view name) {
  if (name.empty() || name.front() == '/' || name == "." || name.starts_with("./") ||
      name.ends_with("/."))
    return false;
  for (std::size_t slash = name.find('/'); slash != std::string_view::npos;
       slash = name.find('/', slash + 1)) {
    const std::string_view after = name.substr(slash + 1);
    if (after.starts_with('/') || after.starts_with("./")) return false;
  }
  return true;
}

struct TKeys {
  std::string path;
  std::string nfc;
  std::string caseKey;
  std::string visible;  // the path as the listing shows it
};

// Ill-formed names are compared as bytes, ASCII letters aside: two of them that only share
// their broken bytes must not look like one name but for case. They may still show alike.
TKeys KeysOf(std::string_view name) {
  TKeys keys;
  keys.path = PathOf(name);
  keys.visible = VisibleText(keys.path);
  if (!IsWellFormedUtf8(keys.path)) {
    keys.nfc = keys.path;
    keys.caseKey = keys.path;
    for (char& c : keys.caseKey)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return keys;
  }
  keys.nfc = NfcUtf8(keys.path);
  keys.caseKey = CaseKeyUtf8(keys.nfc);
  return keys;
}

// The loosest key, which every kind of collision shares: the case key of the path as shown, of
// a path whose folder's "/" at the end is dropped. A printable ASCII path that is its own path
// has the same key by AsciiCaseKeyWord alone (PlaceKeyOf).
void AssignGroupKey(std::string& key, std::string_view path) {
  // Names of the alphabets, kana and ideographs show as they are and are their own NFC (most
  // names read in a code page): the same key, made in one pass with no copy on the way.
  if (IsPlainPath(path) && AssignPlainCaseKey(key, path)) return;
  key = CaseKeyUtf8(NfcUtf8(VisibleText(PathOf(path))));
}

bool SameButForCase(const TKeys& a, const TKeys& b) {
  if (IsWellFormedUtf8(a.path) && IsWellFormedUtf8(b.path)) return EqualIgnoringCase(a.nfc, b.nfc);
  return a.caseKey == b.caseKey;
}

enum class TKind : std::uint8_t { kNone, kExact, kPath, kNfc, kCase, kLookalike };

// What each entry of a group collides with: the first entry it meets in directory order.
struct TCollisions {
  std::vector<std::uint32_t> with;
  std::vector<TKind> kind;
};

// The names of the entries that share a key with another, read from the directory again in
// its own order: a web server's file is then read front to back, not a seek a name.
class TGroupNames {
 public:
  // False past the check's memory bound.
  bool Read(TContext& c) {
    std::vector<std::uint32_t> wanted;
    for (std::size_t start = 0; start < c.places.size();) {
      std::size_t end = start + 1;
      while (end < c.places.size() && c.places[end].key == c.places[start].key) ++end;
      if (end - start > 1)
        for (std::size_t p = start; p < end; ++p) wanted.push_back(c.places[p].index);
      start = end;
    }
    // With what resolving them takes per entry: whom each collides with, and how.
    if (!c.memory.Take(wanted.size() * (sizeof(std::uint32_t) + sizeof(TName)) +
                       c.places.size() * (sizeof(std::uint32_t) + sizeof(TKind))))
      return false;
    std::sort(wanted.begin(), wanted.end());
    names_.reserve(wanted.size());
    for (const std::uint32_t index : wanted) {
      const std::string_view name = c.entries.At(static_cast<int>(index)).ArchiveFileName();
      // Names longer than a string holds in itself take memory of their own.
      if (!c.memory.Take(name.size())) return false;
      names_.push_back({index, std::string(name)});
    }
    return true;
  }
  std::string_view Of(std::uint32_t index) const {
    const auto at = std::lower_bound(names_.begin(), names_.end(), index,
                                     [](const TName& n, std::uint32_t i) { return n.index < i; });
    return at->name;
  }

 private:
  struct TName {
    std::uint32_t index;
    std::string name;
  };
  std::vector<TName> names_;
};

void ResolveGroup(const TGroupNames& groupNames, const TPlace* first, const TPlace* last,
                  TCollisions& out) {
  std::vector<std::uint32_t> members;
  for (const TPlace* p = first; p != last; ++p) members.push_back(p->index);
  std::sort(members.begin(), members.end());
  std::vector<std::string_view> names;
  names.reserve(members.size());
  for (const std::uint32_t index : members) names.push_back(groupNames.Of(index));
  std::unordered_map<std::string_view, std::uint32_t> byName;
  std::unordered_map<std::string, std::uint32_t> byPath;
  std::unordered_map<std::string, std::uint32_t> byNfc;
  std::unordered_map<std::string, std::uint32_t> byVisible;
  std::vector<std::pair<std::uint32_t, TKeys>> seen;  // the first of each case key met
  for (std::size_t m = 0; m < members.size(); ++m) {
    const std::uint32_t index = members[m];
    const std::string_view name = names[m];
    TKeys keys = KeysOf(name);
    auto collide = [&](TKind kind, std::uint32_t with) {
      out.kind[index] = kind;
      out.with[index] = with;
    };
    if (const auto exact = byName.find(name); exact != byName.end()) {
      collide(TKind::kExact, exact->second);
      continue;
    }
    byName.emplace(name, index);
    if (const auto path = byPath.find(keys.path); path != byPath.end()) {
      collide(TKind::kPath, path->second);
      continue;
    }
    byPath.emplace(keys.path, index);
    if (const auto nfc = byNfc.find(keys.nfc); nfc != byNfc.end()) {
      collide(TKind::kNfc, nfc->second);
      continue;
    }
    byNfc.emplace(keys.nfc, index);
    bool newKey = true;
    bool sameButForCase = false;
    for (const auto& [other, otherKeys] : seen) {
      if (otherKeys.caseKey != keys.caseKey) continue;
      newKey = false;
      if (SameButForCase(keys, otherKeys)) {
        collide(TKind::kCase, other);
        sameButForCase = true;
      }
      break;
    }
    if (sameButForCase) continue;
    if (const auto shown = byVisible.find(keys.visible); shown != byVisible.end()) {
      collide(TKind::kLookalike, shown->second);
      continue;
    }
    byVisible.emplace(keys.visible, index);
    if (newKey) seen.emplace_back(index, std::move(keys));
  }
}

void Report(TContext& c, const TCollisions& collisions) {
  for (std::size_t i = 0; i < collisions.kind.size(); ++i) {
    const int index = static_cast<int>(i);
    const std::string other = std::to_string(collisions.with[i]);
    switch (collisions.kind[i]) {
      case TKind::kNone:
        break;
      case TKind::kExact:
        c.report.Entry(
            rules::kDupExact, index,
            "the same name as entry " + other + ": readers differ on which of the two they take");
        break;
      case TKind::kPath:
        c.report.Entry(rules::kDupPath, index,
                       "the same path as entry " + other +
                           " once empty and \".\" parts are dropped: extracting both writes "
                           "one file");
        break;
      case TKind::kLookalike:
        c.report.Entry(rules::kDupLookalike, index,
                       "shows as the same name as entry " + other +
                           " in this listing, though its bytes differ: a reader of the listing "
                           "cannot tell them apart");
        break;
      case TKind::kNfc:
        c.report.Entry(rules::kDupNfc, index,
                       "the same name as entry " + other +
                           " in another Unicode form: a normalising file system makes them one "
                           "file");
        break;
      case TKind::kCase:
        c.report.Entry(rules::kDupCase, index,
                       "the same name as entry " + other +
                           " but for case: a case-blind file system makes them one file");
        break;
    }
  }
}

void InsertionSort(TPlace* first, TPlace* last) {
  for (TPlace* p = first + (first != last ? 1 : 0); p < last; ++p) {
    const TPlace place = *p;
    TPlace* at = p;
    for (; at != first && place.key < (at - 1)->key; --at) *at = *(at - 1);
    *at = place;
  }
}

// Below this, a thread costs more than the half of the sort it would take.
constexpr std::size_t kPlacesWorthASecondCore = 1 << 14;

// Sub-buckets this small are sorted by insertion; only equal keys (a name many times over)
// make one larger.
constexpr std::size_t kInsertionSortMost = 24;

// A bucket's scratch holds at most this many places: a bucket larger than the bound allows
// a tenth of evenly is one name many times over, sorted in place.
constexpr std::size_t kScratchPlaces = 1 << 17;

const auto kByKey = [](const TPlace& a, const TPlace& b) { return a.key < b.key; };

// A bucket by the key's next 8 bits, through scratch: a million places leave about 15 in each
// sub-bucket, which insertion sorts faster than a general sort does the whole bucket.
void SortBucket(TPlace* first, TPlace* last, std::vector<TPlace>& scratch) {
  constexpr int kShift = 48;
  constexpr std::size_t kSubBuckets = std::size_t{1} << 8;
  const auto count = static_cast<std::size_t>(last - first);
  if (count <= kInsertionSortMost) return InsertionSort(first, last);
  if (count > scratch.capacity()) return std::sort(first, last, kByKey);
  std::array<std::size_t, kSubBuckets + 1> next{};
  for (const TPlace* p = first; p != last; ++p) ++next[((p->key >> kShift) & 0xFF) + 1];
  for (std::size_t b = 1; b <= kSubBuckets; ++b) next[b] += next[b - 1];
  const std::array<std::size_t, kSubBuckets + 1> starts = next;
  scratch.resize(count);
  for (const TPlace* p = first; p != last; ++p) scratch[next[(p->key >> kShift) & 0xFF]++] = *p;
  std::copy(scratch.begin(), scratch.end(), first);
  for (std::size_t b = 0; b < kSubBuckets; ++b) {
    TPlace* from = first + starts[b];
    TPlace* to = first + starts[b + 1];
    if (static_cast<std::size_t>(to - from) <= kInsertionSortMost)
      InsertionSort(from, to);
    else
      std::sort(from, to, kByKey);
  }
}

// In place, by the key's top 8 bits first (the keys are hashes, so the buckets come out even;
// 256 places to write to stay in the cache), then each bucket, small enough for the cache, on
// its own. The scratch is taken when the sort is made: Run raises nothing, for a thread to run.
class TPlaceSort {
 public:
  explicit TPlaceSort(TPlaces& places) : places_(places) {
    const std::size_t scratchPlaces = std::min(kScratchPlaces, places.size());
    lowerScratch_.reserve(scratchPlaces);
    if (places.size() >= kPlacesWorthASecondCore) upperScratch_.reserve(scratchPlaces);
  }

  void Run() noexcept {
    constexpr int kShift = 56;
    std::array<std::size_t, kBuckets + 1> next{};
    for (const TPlace& p : places_) ++next[(p.key >> kShift) + 1];
    for (std::size_t b = 1; b <= kBuckets; ++b) next[b] += next[b - 1];
    std::copy(next.begin() + 1, next.end(), end_.begin());
    for (std::size_t b = 0; b < kBuckets; ++b) {
      while (next[b] < end_[b]) {
        TPlace& place = places_[next[b]];
        const std::size_t home = place.key >> kShift;
        if (home == b)
          ++next[b];
        else
          std::swap(place, places_[next[home]++]);
      }
    }
    constexpr std::size_t kHalf = kBuckets / 2;
    if (upperScratch_.capacity() == 0) return SortBuckets(0, kBuckets, lowerScratch_);
    // The buckets are sorted on both cores, half each: they share no place.
    std::jthread upper;
    try {
      upper = std::jthread([this] { SortBuckets(kHalf, kBuckets, upperScratch_); });
    } catch (const std::system_error&) {
      SortBuckets(kHalf, kBuckets, lowerScratch_);
    }
    SortBuckets(0, kHalf, lowerScratch_);
  }

 private:
  static constexpr std::size_t kBuckets = std::size_t{1} << 8;

  void SortBuckets(std::size_t from, std::size_t to, std::vector<TPlace>& scratch) {
    for (std::size_t b = from; b < to; ++b) {
      const std::size_t start = b == 0 ? 0 : end_[b - 1];
      SortBucket(places_.data() + start, places_.data() + end_[b], scratch);
    }
  }

  TPlaces& places_;
  std::array<std::size_t, kBuckets> end_{};
  std::vector<TPlace> lowerScratch_;
  std::vector<TPlace> upperScratch_;
};

}  // namespace

void SortPlacesByKey(TPlaces& places) {
  TPlaceSort(places).Run();
}

void SortPlacesByKeyWhile(TPlaces& places, const std::function<void()>& meanwhile) {
  TPlaceSort sort(places);
  if (places.size() < kPlacesWorthASecondCore) {
    sort.Run();
    return meanwhile();
  }
  std::jthread sorting;
  try {
    sorting = std::jthread([&sort] { sort.Run(); });
  } catch (const std::system_error&) {
    sort.Run();
  }
  meanwhile();
}

namespace {

// A hash of a key eight bytes at a time, each word folded first: the key of a printable ASCII
// name is hashed as it is folded, with no copy of it made. Every other key is made first and
// hashed with no fold, so that the two meet. The zeros after the last byte fold to zeros.
template <typename Fold>
std::uint64_t KeyHash(std::string_view key, Fold fold) {
  constexpr std::uint64_t kStart = 0x243F6A8885A308D3;
  constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15;
  auto mix = [](std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * kOdd;
    return hash ^ (hash >> 31);
  };
  std::uint64_t hash = kStart;
  std::size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) hash = mix(hash, fold(words::Load(key.data() + i)));
  if (i < key.size()) {
    std::uint64_t last = 0;
    std::memcpy(&last, key.data() + i, key.size() - i);
    hash = mix(hash, fold(last));
  }
  // The length, and the top bits the sort goes by made of all the others.
  hash ^= key.size();
  hash = (hash ^ (hash >> 33)) * 0xFF51AFD7ED558CCD;
  hash = (hash ^ (hash >> 33)) * 0xC4CEB9FE1A85EC53;
  return hash ^ (hash >> 33);
}

}  // namespace

std::uint64_t PlaceKeyOf(std::string_view name) {
  std::string key;
  return PlaceKeyOf(name, IsPrintableAscii(name), false, key);
}

std::uint64_t PlaceKeyOf(std::string_view name, bool printable, bool plainPath,
                         std::string& scratch) {
  std::string_view path = name;
  if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // Printable ASCII folds by its letters alone, with no test for ASCII again, and is hashed as
  // it is folded: a million names are keyed so.
  if (printable && (plainPath || IsPlainPath(path))) return KeyHash(path, AsciiCaseKeyWord);
  AssignGroupKey(scratch, path);
  return KeyHash(scratch, [](std::uint64_t word) { return word; });
}

void CheckDuplicates(TContext& c) {
  // Only an archive with collisions pays for knowing them per entry, to report them in order.
  TCollisions collisions;
  TGroupNames groupNames;
  if (!groupNames.Read(c)) {
    // Past the bound the collisions go untold, and check.incomplete says so.
    c.complete = false;
    return;
  }
  for (std::size_t start = 0; start < c.places.size();) {
    std::size_t end = start + 1;
    while (end < c.places.size() && c.places[end].key == c.places[start].key) ++end;
    if (end - start > 1) {
      if (collisions.kind.empty()) {
        collisions.kind.assign(c.places.size(), TKind::kNone);
        collisions.with.assign(c.places.size(), 0);
      }
      ResolveGroup(groupNames, &c.places[start], &c.places[end], collisions);
    }
    start = end;
  }
  Report(c, collisions);
  std::vector<bool> reported(collisions.kind.size());
  for (std::size_t i = 0; i < collisions.kind.size(); ++i)
    reported[i] = collisions.kind[i] != TKind::kNone;
  CheckOtherReadings(c, reported);
}

}  // namespace fendrel::check
