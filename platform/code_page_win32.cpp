/*
 * Decodes one legacy character at a time with MultiByteToWideChar, checking lead bytes first so
 * that a sequence is accepted only as a single character.
 */
#include <windows.h>

#include "platform/code_page.h"

namespace fendrel::os {

struct TCodePageConverter::Impl {
  // Stays 0 when the system does not know the page, which Valid and Character take as no
  // converter.
  UINT codePage = 0;
};

TCodePageConverter::TCodePageConverter(int codePage) : impl_(std::make_unique<Impl>()) {
  if (IsValidCodePage(static_cast<UINT>(codePage))) impl_->codePage = static_cast<UINT>(codePage);
}

TCodePageConverter::~TCodePageConverter() = default;

bool TCodePageConverter::Valid() const {
  return impl_->codePage != 0;
}

char32_t TCodePageConverter::Character(std::string_view sequence) {
  if (!impl_->codePage || sequence.empty() || sequence.size() > 2) return 0;
  // A lead byte alone is no character, whatever MultiByteToWideChar makes of it.
  if (sequence.size() == 1 && IsDBCSLeadByteEx(impl_->codePage, static_cast<BYTE>(sequence[0])))
    return 0;
  // Two bytes without a lead byte in front would be two characters.
  if (sequence.size() == 2 && !IsDBCSLeadByteEx(impl_->codePage, static_cast<BYTE>(sequence[0])))
    return 0;
  wchar_t out[4];
  // With MB_ERR_INVALID_CHARS an undefined sequence yields 0 units, which ends in the final
  // return.
  const int units = MultiByteToWideChar(impl_->codePage, MB_ERR_INVALID_CHARS, sequence.data(),
                                        static_cast<int>(sequence.size()), out, 4);
  if (units == 1 && (out[0] < 0xD800 || out[0] > 0xDFFF)) return out[0];
  // A surrogate pair is joined by hand: 0xD840 0xDC0B gives 0x10000 + (0x40 << 10) + 0x0B =
  // 0x2000B.
  if (units == 2 && out[0] >= 0xD800 && out[0] < 0xDC00 && out[1] >= 0xDC00 && out[1] < 0xE000)
    return 0x10000 + ((static_cast<char32_t>(out[0]) - 0xD800) << 10) + (out[1] - 0xDC00);
  return 0;
}

int UserOemCodePage() {
  return static_cast<int>(GetOEMCP());
}

}  // namespace fendrel::os
