// Names that collide: the same bytes (a reader keeps one entry, an extractor another), or the
// same name in another case or another Unicode form, which a case-blind or normalising file
// system makes one file. Entries are sorted by a hash of the loosest key; only the rare groups
// that share one are compared in full.
#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/unicode.h"
#include "platform/utf.h"
#include "shell/archive_check_report.h"

namespace fendrel::check {
namespace {

struct TKeys {
  std::string nfc;
  std::string caseKey;
};

// Ill-formed names are compared as bytes, ASCII letters aside: two of them that only share
// their broken bytes must not look like one name.
TKeys KeysOf(std::string_view name) {
  if (!IsWellFormedUtf8(name)) {
    std::string folded(name);
    for (char& c : folded)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return {std::string(name), folded};
  }
  TKeys keys;
  keys.nfc = NfcUtf8(name);
  keys.caseKey = CaseKeyUtf8(keys.nfc);
  return keys;
}

bool SameButForCase(std::string_view name, const TKeys& a, std::string_view otherName,
                    const TKeys& b) {
  if (IsWellFormedUtf8(name) && IsWellFormedUtf8(otherName))
    return EqualIgnoringCase(a.nfc, b.nfc);
  return a.caseKey == b.caseKey;
}

void ReportGroup(TContext& c, const TPlace* first, const TPlace* last) {
  // The group in directory order: each name is reported against the first one it meets.
  std::vector<std::uint32_t> members;
  for (const TPlace* p = first; p != last; ++p) members.push_back(p->index);
  std::sort(members.begin(), members.end());
  std::unordered_map<std::string_view, std::uint32_t> byName;
  std::unordered_map<std::string, std::uint32_t> byNfc;
  std::vector<std::pair<std::uint32_t, TKeys>> seen;  // one per case key met, in order
  for (const std::uint32_t index : members) {
    const int i = static_cast<int>(index);
    const std::string_view name = c.Entries()[i].ArchiveFileName();
    TKeys keys = KeysOf(name);
    const auto exact = byName.find(name);
    if (exact != byName.end()) {
      c.report.Entry(TSeverity::kError, "dup.exact", i,
                     "the same name as entry " + std::to_string(exact->second) +
                         ": readers differ on which of the two they take");
      continue;
    }
    byName.emplace(name, index);
    const auto nfc = byNfc.find(keys.nfc);
    if (nfc != byNfc.end()) {
      c.report.Entry(TSeverity::kWarning, "dup.nfc", i,
                     "the same name as entry " + std::to_string(nfc->second) +
                         " in another Unicode form: a normalising file system makes them one "
                         "file");
      continue;
    }
    byNfc.emplace(keys.nfc, index);
    for (const auto& [other, otherKeys] : seen) {
      const std::string_view otherName = c.Entries()[static_cast<int>(other)].ArchiveFileName();
      if (otherKeys.caseKey == keys.caseKey && SameButForCase(name, keys, otherName, otherKeys)) {
        c.report.Entry(TSeverity::kWarning, "dup.case", i,
                       "the same name as entry " + std::to_string(other) +
                           " but for case: a case-blind file system makes them one file");
        break;
      }
    }
    // A group of one case key needs only its first member to compare against.
    const bool newKey = std::none_of(seen.begin(), seen.end(), [&](const auto& s) {
      return s.second.caseKey == keys.caseKey;
    });
    if (newKey) seen.emplace_back(index, std::move(keys));
  }
}

}  // namespace

void CheckDuplicates(TContext& c) {
  const int count = c.Entries().Count();
  c.places.resize(static_cast<std::size_t>(count));
  const std::hash<std::string_view> hash;
  for (int i = 0; i < count; ++i) {
    const std::string caseKey = KeysOf(c.Entries()[i].ArchiveFileName()).caseKey;
    c.places[static_cast<std::size_t>(i)] = TPlace{hash(caseKey), static_cast<std::uint32_t>(i), 0, 0};
  }
  std::sort(c.places.begin(), c.places.end(), [](const TPlace& a, const TPlace& b) {
    return a.key != b.key ? a.key < b.key : a.index < b.index;
  });
  for (std::size_t start = 0; start < c.places.size();) {
    std::size_t end = start + 1;
    while (end < c.places.size() && c.places[end].key == c.places[start].key) ++end;
    if (end - start > 1) ReportGroup(c, &c.places[start], &c.places[end]);
    start = end;
  }
}

}  // namespace fendrel::check
