/*
 * Finds a substitute font for a character that the main font cannot draw. FontFor walks the
 * candidate list in order, creates each font when the search first reaches it, and returns the
 * first one with a glyph; later calls reuse the fonts, which the destructor deletes.
 */
#include "win32/font_fallback.h"

#include <array>
#include <string_view>

namespace fendrel {
namespace {

// Windows' own fonts for the East Asian scripts first, then the free ones that Linux
// distributions ship and Wine finds through fontconfig.
constexpr std::array<std::wstring_view, 12> kCandidates = {
    L"Yu Gothic UI",
    L"Meiryo UI",
    L"MS UI Gothic",
    L"Microsoft YaHei",
    L"Microsoft JhengHei",
    L"Malgun Gothic",
    L"SimSun",
    L"Arial Unicode MS",
    L"Noto Sans CJK JP",
    L"WenQuanYi Micro Hei",
    L"Droid Sans Fallback",
    L"Noto Sans CJK SC",
};

int AscentOf(HDC dc, HFONT font) {
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  return metrics.tmAscent;
}

}  // namespace

// Leaves one glyph index per UTF-16 unit in glyphs, 0xFFFF where the font has none; TGdiTextLayout
// reads them to choose fonts unit by unit.
bool HasEveryGlyph(HDC dc, const wchar_t* text, int length, std::vector<WORD>& glyphs) {
  glyphs.resize(static_cast<std::size_t>(length));
  if (GetGlyphIndicesW(dc, text, length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
    return true;  // nothing known: drawn as before
  for (const WORD glyph : glyphs)
    if (glyph == 0xFFFF) return false;
  return true;
}

// The vector gets its full size here and must not grow later: FontFor hands out pointers into it.
TFontFallback::TFontFallback(HFONT main) : main_(main), candidates_(kCandidates.size()) {
  HDC dc = CreateCompatibleDC(nullptr);
  mainAscent_ = AscentOf(dc, main_);
  DeleteDC(dc);
}

TFontFallback::~TFontFallback() {
  for (const TCandidate& candidate : candidates_)
    if (candidate.made.font) DeleteObject(candidate.made.font);
}

const TFontFallback::TFont* TFontFallback::FontFor(HDC dc, wchar_t c) {
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    TCandidate& candidate = candidates_[i];
    if (!candidate.tried) {
      // Set before the attempt, so a font that cannot be made is not tried again for every
      // character.
      candidate.tried = true;
      LOGFONTW look{};
      if (GetObjectW(main_, sizeof look, &look) == 0) continue;
      look.lfCharSet = DEFAULT_CHARSET;
      kCandidates[i].copy(look.lfFaceName, LF_FACESIZE - 1);
      // copy writes no terminator, and the field still holds the main font's name: "SimSun" needs
      // its null at index 6 to cut off the rest.
      look.lfFaceName[std::min<std::size_t>(kCandidates[i].size(), LF_FACESIZE - 1)] = L'\0';
      candidate.made.font = CreateFontIndirectW(&look);
      if (candidate.made.font) candidate.made.ascent = AscentOf(dc, candidate.made.font);
    }
    if (!candidate.made.font) continue;
    const HGDIOBJ old = SelectObject(dc, candidate.made.font);
    WORD glyph = 0xFFFF;
    const bool has =
        GetGlyphIndicesW(dc, &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
        glyph != 0xFFFF;
    SelectObject(dc, old);
    if (has) return &candidate.made;
  }
  return nullptr;
}

}  // namespace fendrel
