/*
 * Maps legacy code page numbers and their usual names to one another, and decodes bytes of those
 * pages to UTF-8 through lookup tables. A table is filled from the system's converter the first
 * time it is asked for, then kept in a map shared under a mutex, and later decoding reads the
 * table alone. Building has an order: the characters of single bytes and pairs come first, then
 * the packed UTF-8 words made from them. Decoding copies those words for a single-byte page and
 * walks the bytes through Next for a double-byte one.
 */
#include "names/code_pages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/code_page.h"
#include "text/ascii_case.h"
#include "text/code_page_facts.h"
#include "text/utf.h"
#include "text/visible_text.h"

namespace fendrel {
namespace {

// Made once and never changed, so the span that LegacyCodePages hands out stays valid. The order
// is that of CodePageFacts().
const std::vector<int>& Candidates() {
  static const std::vector<int> numbers = [] {
    std::vector<int> made;
    for (const TCodePageFacts& page : CodePageFacts()) made.push_back(page.number);
    return made;
  }();
  return numbers;
}

bool IsDoubleByte(int codePage) {
  const TCodePageFacts* page = FactsOfCodePage(codePage);
  return page && page->doubleByte;
}

// A C1 control or a private-use character is what tables give a byte they leave undefined (or
// keep for characters of the user's own making): no name is read as one.
bool IsCharacter(char32_t c) {
  return c != 0 && !(c >= 0x80 && c <= 0x9F) && !(c >= 0xE000 && c <= 0xF8FF);
}

}  // namespace

std::span<const int> LegacyCodePages() {
  return Candidates();
}

bool IsLegacyCodePage(int codePage) {
  return FactsOfCodePage(codePage) != nullptr;
}

std::string CodePageName(int codePage) {
  return codePage == kCodePageUtf8 ? "utf-8" : "cp" + std::to_string(codePage);
}

int CodePageNamed(std::string_view name) {
  const std::string lowered = AsciiLowered(name);
  struct TAlias {
    std::string_view name;
    int codePage;
  };
  static constexpr TAlias kAliases[] = {
      {"utf-8", kCodePageUtf8},
      {"utf8", kCodePageUtf8},
      {"koi8-r", 20866},
      {"koi8r", 20866},
      {"koi8-u", 21866},
      {"koi8u", 21866},
      {"shift_jis", 932},
      {"shift-jis", 932},
      {"sjis", 932},
      {"ms932", 932},
      {"windows-31j", 932},
      {"gbk", 936},
      {"gb2312", 936},
      {"big5", 950},
      {"euc-kr", 949},
      {"uhc", 949},
      {"euc-jp", 20932},
      {"tis-620", 874},
  };
  for (const TAlias& alias : kAliases)
    if (lowered == alias.name) return alias.codePage;
  // A view into lowered, which must outlive it. At most one prefix comes off: "windows-1252"
  // leaves "1252", while "cpibm866" leaves "ibm866", which the digit test turns into 0.
  std::string_view number = lowered;
  for (const std::string_view prefix : {"cp", "ibm", "windows-", "ms"})
    if (number.starts_with(prefix)) {
      number.remove_prefix(prefix.size());
      break;
    }
  // These tests keep std::stoi from throwing: there is at least one digit, nothing but digits, and
  // no value above 99999.
  if (number.empty() || number.size() > 5 ||
      number.find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  const int value = std::stoi(std::string(number));
  return value == kCodePageUtf8 || IsLegacyCodePage(value) ? value : 0;
}

std::string_view CodePageLanguage(int codePage) {
  const TCodePageFacts* page = FactsOfCodePage(codePage);
  return page ? page->caption : "";
}

TCodePageTable::TCodePageTable(int codePage) : codePage_(codePage) {
  // Zero would read as a defined character, so undefined bytes need this mark from the start;
  // BuildCharacters writes only the defined ones.
  single_.fill(kNoCharacter);
}

const TCodePageTable* TCodePageTable::For(int codePage) {
  static std::mutex guard;
  static std::map<int, std::unique_ptr<TCodePageTable>> tables;
  // Tested before the map is touched, so that arbitrary numbers add no entries to it.
  if (!IsLegacyCodePage(codePage)) return nullptr;
  const std::lock_guard<std::mutex> lock(guard);
  // The new entry starts as null and stays so when Build fails: later calls then return null
  // without trying the converter again. Entries are never erased, so a returned pointer stays good
  // after the lock is released.
  auto [at, made] = tables.try_emplace(codePage);
  if (made) {
    auto table = std::make_unique<TCodePageTable>(codePage);
    if (table->Build()) at->second = std::move(table);
  }
  return at->second.get();
}

namespace {

// The packed bytes are copied out as a word, lowest first.
static_assert(std::endian::native == std::endian::little);

// For U+20AC, whose UTF-8 is E2 82 AC, the result is 0x03AC82E2. The character must take at most
// three bytes, as a fourth would land on the count.
std::uint32_t PackedUtf8(char32_t c) {
  std::string bytes;
  AppendUtf8(bytes, c);
  std::uint32_t packed = static_cast<std::uint32_t>(bytes.size()) << 24;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return packed;
}

// The high bit of a packed character that a listing does not show as it is.
constexpr std::uint32_t kNotShownAsIs = 0x80000000;

}  // namespace

bool TCodePageTable::Build() {
  const bool built = BuildCharacters();
  for (std::size_t byte = 0; byte < single_.size(); ++byte) {
    // Only the packed form gets U+FFFD; single_ keeps kNoCharacter, by which Next and Decodes tell
    // an undefined byte.
    const char32_t c = single_[byte] == kNoCharacter ? 0xFFFD : single_[byte];
    std::string utf8;
    AppendUtf8(utf8, c);
    singleUtf8_[byte] = PackedUtf8(c) | (VisibleText(utf8) == utf8 ? 0 : kNotShownAsIs);
  }
  return built;
}

bool TCodePageTable::BuildCharacters() {
  constexpr int kWesternWithEuro = 858;
  os::TCodePageConverter converter(codePage_);
  if (!converter.Valid() && codePage_ == kWesternWithEuro) {
    // Code page 858 is 850 with the euro sign in place of the dotless i; Wine lacks its table.
    TCodePageTable western(850);
    // Only the characters are borrowed; the packed words are made by this table's own Build, after
    // the euro sign is in place.
    if (!western.BuildCharacters()) return false;
    single_ = western.single_;
    single_[0xD5] = 0x20AC;
    return true;
  }
  if (!converter.Valid()) return false;
  // Set without asking the converter; DecodeInto relies on it when it copies such bytes unchanged
  // in a double-byte page.
  for (int byte = 0; byte < 0x80; ++byte) single_[static_cast<std::size_t>(byte)] = byte;
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const char one = static_cast<char>(byte);
    const char32_t c = converter.Character(std::string_view(&one, 1));
    if (IsCharacter(c)) single_[static_cast<std::size_t>(byte)] = c;
  }
  // Leaving pairs_ empty is what sends DecodeInto down its single-byte path.
  if (!IsDoubleByte(codePage_)) return true;
  // EUC-JP's second byte is 0xA1 to 0xFE, as its first; Windows' table for it also takes JIS
  // X 0212 with a second byte below 0x80, which no Unix writer makes (they write 0x8F and two
  // bytes) and ICU's table does not know.
  constexpr int kEucJapanese = 20932;
  const int lowestTrail = codePage_ == kEucJapanese ? 0xA1 : 0x40;
  pairs_.assign(0x80 * 0x100, kNoCharacter);
  for (int lead = 0x81; lead < 0x100; ++lead) {
    // A byte with a character of its own is never a lead byte, so Next can choose between single_
    // and pairs_ by the byte alone.
    if (single_[static_cast<std::size_t>(lead)] != kNoCharacter) continue;
    for (int trail = lowestTrail; trail < 0x100; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const char32_t c = converter.Character(std::string_view(pair, 2));
      if (!IsCharacter(c)) continue;
      // Lead 0x81 with trail 0x40 goes to slot 1 * 256 + 64 = 320.
      pairs_[static_cast<std::size_t>(lead - 0x80) * 0x100 + static_cast<std::size_t>(trail)] = c;
      lead_[static_cast<std::size_t>(lead)] = true;
    }
  }
  return true;
}

bool TCodePageTable::Decodes(std::string_view bytes) const {
  // No step in the loop header, because Next moves i itself. Empty input counts as decoded.
  for (std::size_t i = 0; i < bytes.size();)
    if (Next(bytes, i) == kNoCharacter) return false;
  return true;
}

void TCodePageTable::AppendDecoded(std::string& out, std::string_view bytes) const {
  const std::size_t start = out.size();
  // Grown to the worst case, then cut back to what was written; text already in out stays.
  out.resize(start + MostDecodedSize(bytes.size()));
  out.resize(start + DecodeInto(out.data() + start, bytes));
}

std::size_t TCodePageTable::DecodeInto(char* out, std::string_view bytes, bool* shownAsIs) const {
  char* at = out;
  if (pairs_.empty()) {
    std::uint32_t seen = 0;
    for (const char byte : bytes) {
      const std::uint32_t packed = singleUtf8_[static_cast<unsigned char>(byte)];
      const std::uint32_t word = packed & 0xFFFFFF;
      // Copies four bytes whatever the character's length; at then moves by the real length, so
      // the next copy overwrites the surplus. This is why the buffer needs one byte beyond three
      // for each input byte.
      std::memcpy(at, &word, sizeof word);
      at += (packed >> 24) & 0x7F;
      // Gathers the flags by OR, so one character not shown as it is marks the whole text without
      // a branch in the loop.
      seen |= packed;
    }
    if (shownAsIs) *shownAsIs = (seen & kNotShownAsIs) == 0;
    return static_cast<std::size_t>(at - out);
  }
  if (shownAsIs) *shownAsIs = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      *at++ = static_cast<char>(byte);
      ++i;
      continue;
    }
    char32_t c = Next(bytes, i);
    if (c == kNoCharacter) c = 0xFFFD;
    if (c < 0x800) {
      *at++ = static_cast<char>(0xC0 | (c >> 6));
      *at++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *at++ = static_cast<char>(0xE0 | (c >> 12));
      *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *at++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *at++ = static_cast<char>(0xF0 | (c >> 18));
      *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *at++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return static_cast<std::size_t>(at - out);
}

std::string TCodePageTable::Decoded(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size() * 2);
  AppendDecoded(out, bytes);
  return out;
}

std::string DecodedIn(int codePage, std::string_view bytes) {
  // ASCII reads the same in every page, so it needs no table. Without a table, as for
  // kCodePageUtf8, the bytes come back unchanged.
  const TCodePageTable* table = IsAscii(bytes) ? nullptr : TCodePageTable::For(codePage);
  return table ? table->Decoded(bytes) : std::string(bytes);
}

std::string CommentIn(int codePage, std::string_view bytes) {
  if (!IsAscii(bytes) && IsWellFormedUtf8(bytes)) return std::string(bytes);
  return DecodedIn(codePage, bytes);
}

}  // namespace fendrel
