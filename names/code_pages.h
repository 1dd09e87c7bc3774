// The legacy code pages that names without the UTF-8 flag are read in: the OEM code pages
// Windows uses, each as a table built once from the system's converter.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel {

inline constexpr int kCodePageUtf8 = 65001;
// What a code page gives a byte or pair it does not define.
inline constexpr char32_t kNoCharacter = 0x110000;

// The candidates, in the order a tie between identical readings is settled in.
std::span<const int> LegacyCodePages();
bool IsLegacyCodePage(int codePage);
// "utf-8", "cp932", ...
std::string CodePageName(int codePage);
// The page a name gives, as JSON writes it ("cp20866", "utf-8"), as the pages are usually
// called ("koi8-r", "shift_jis", "windows-1252", "ibm866", without regard to case), or its
// number ("932"); 0 for a name of no page offered.
int CodePageNamed(std::string_view name);
// The language a code page is for, as a menu names it: "Japanese", "Western European".
std::string_view CodePageLanguage(int codePage);

// Text without the UTF-8 flag (a comment, say) as the names were read: decoded from codePage
// when that is a legacy one, as it is otherwise.
std::string DecodedIn(int codePage, std::string_view bytes);
// A comment without the UTF-8 flag: UTF-8 as it stands when it is well-formed UTF-8 and holds a
// sequence of several bytes (legacy bytes almost never make one), else as DecodedIn reads it.
std::string CommentIn(int codePage, std::string_view bytes);

// One code page's characters for single bytes and, in the double-byte pages (932, 936, 949,
// 950), for lead and trail bytes. The bytes below 0x80 are ASCII in every one of them.
class TCodePageTable {
 public:
  // The table of a candidate, built at the first call; null when the system has no converter
  // for it.
  static const TCodePageTable* For(int codePage);

  int CodePage() const { return codePage_; }
  // The character at bytes[i], moving i past it; kNoCharacter for a byte or pair the page does
  // not define (i then moves one byte on).
  char32_t Next(std::string_view bytes, std::size_t& i) const {
    const auto byte = static_cast<unsigned char>(bytes[i++]);
    if (!lead_[byte]) return single_[byte];
    if (i == bytes.size()) return kNoCharacter;
    const auto trail = static_cast<unsigned char>(bytes[i]);
    const char32_t c = pairs_[static_cast<std::size_t>(byte - 0x80) * 0x100 + trail];
    // An undefined pair spends its lead byte alone, so that an ASCII trail is still itself.
    if (c != kNoCharacter) ++i;
    return c;
  }
  // Whether every character of bytes is defined.
  bool Decodes(std::string_view bytes) const;
  // Appends bytes as UTF-8, U+FFFD for each byte the page does not define.
  void AppendDecoded(std::string& out, std::string_view bytes) const;
  // The same into out, which has room for MostDecodedSize(bytes.size()); the length written.
  // shownAsIs, when given: whether every character written shows as it is in a listing
  // (AppendVisible leaves it alone), as far as a single-byte page tells; false otherwise.
  std::size_t DecodeInto(char* out, std::string_view bytes, bool* shownAsIs = nullptr) const;
  // A byte never takes more than three bytes of UTF-8: a character of the Basic Multilingual
  // Plane, or U+FFFD, for one byte; at most four for a pair. One more for the whole word the
  // last character of a single-byte page is copied with.
  static constexpr std::size_t MostDecodedSize(std::size_t bytes) { return bytes * 3 + 1; }
  std::string Decoded(std::string_view bytes) const;

  explicit TCodePageTable(int codePage);

 private:
  bool Build();
  bool BuildCharacters();

  int codePage_;
  std::array<char32_t, 256> single_;
  // Each single byte's character as UTF-8, its bytes from the lowest up and their count in the
  // top byte (U+FFFD for a byte the page does not define), whose high bit is set for a
  // character a listing does not show as it is: decoding copies one word a byte.
  std::array<std::uint32_t, 256> singleUtf8_{};
  std::array<bool, 256> lead_{};
  std::vector<char32_t> pairs_;  // (lead - 0x80) * 256 + trail, for the double-byte pages
};

}  // namespace fendrel
