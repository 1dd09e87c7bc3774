// The legacy code pages that ZIP writers store names in when they do not mark them UTF-8,
// converted by the system's own tables: ICU's converters on Linux, MultiByteToWideChar on
// Windows.
#pragma once

#include <memory>
#include <string_view>

namespace fendrel::os {

class TCodePageConverter {
 public:
  explicit TCodePageConverter(int codePage);
  ~TCodePageConverter();
  TCodePageConverter(const TCodePageConverter&) = delete;
  TCodePageConverter& operator=(const TCodePageConverter&) = delete;

  // Whether the system knows the code page at all.
  bool Valid() const;
  // The one character that the whole sequence (a byte, or a lead byte and a trail byte) stands
  // for, or 0 when it stands for none (undefined, incomplete, or more than one character).
  char32_t Character(std::string_view sequence);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The user's own OEM code page: GetOEMCP() on Windows; elsewhere the one Windows gives the
// language of the locale (LC_ALL, LC_CTYPE, LANG), 437 when it tells none.
int UserOemCodePage();

// The OEM code page Windows gives a locale name such as "ja_JP.UTF-8" or "pt_BR".
int OemCodePageOfLocale(std::string_view locale);

}  // namespace fendrel::os
