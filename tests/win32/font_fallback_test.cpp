// Names in scripts the view's font has no glyphs for are drawn in a font that has them: a
// cp932 name's pixels differ from as many missing-glyph boxes, and the Latin text beside it is
// drawn as before.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/font_fallback.h"
#include "win32/gdi_text_layout.h"

namespace fendrel {
namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 40;

// The pixels of what draw puts on a white bitmap, with font selected.
template <typename Draw>
std::vector<std::uint32_t> Pixels(HFONT font, Draw draw) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const HGDIOBJ oldFont = SelectObject(dc, font);
  const RECT all{0, 0, kWidth, kHeight};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  draw(dc);
  GdiFlush();
  const auto* first = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> pixels(first, first + kWidth * kHeight);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  int count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

TEST(FontFallbackTest, AJapaneseNameIsDrawnInAFontThatHasItsGlyphs) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  TFontFallback fallback(font);
  const std::u16string name = u"\u8868\u793a.txt";  // 表示.txt
  HDC probe = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(probe, font);
  std::vector<WORD> glyphs;
  const bool ownGlyphs = HasEveryGlyph(probe, L"\u8868\u793a", 2, glyphs);
  const bool fallbackHasThem = fallback.FontFor(probe, L'\u8868') != nullptr;
  SelectObject(probe, old);
  DeleteDC(probe);
  if (ownGlyphs) GTEST_SKIP() << "the view's font has the glyphs itself";
  ASSERT_TRUE(fallbackHasThem) << "no East Asian font on this system (fonts-wqy-microhei under "
                                  "Wine)";
  const std::wstring wide(name.begin(), name.end());
  const auto boxes = Pixels(font, [&](HDC dc) {
    ExtTextOutW(dc, 2, 2, 0, nullptr, wide.c_str(), static_cast<UINT>(wide.size()), nullptr);
  });
  const auto drawn = Pixels(font, [&](HDC dc) {
    TGdiTextLayout layout(name, dc, &fallback);
    layout.Draw(dc, 2, 2, 0, static_cast<int>(name.size()), 0, nullptr);
    // Two ideographs are wider than the extension alone, and the caret stops after each.
    EXPECT_GT(layout.X(2), layout.X(1));
    EXPECT_GT(layout.Width(), layout.X(2));
  });
  EXPECT_GT(Differing(boxes, drawn), 20);
  // Latin text takes no fallback and is drawn as before.
  const std::u16string latin = u"plain.txt";
  const auto plain =
      Pixels(font, [&](HDC dc) { ExtTextOutW(dc, 2, 2, 0, nullptr, L"plain.txt", 9, nullptr); });
  const auto laidOut = Pixels(
      font, [&](HDC dc) { TGdiTextLayout(latin, dc, &fallback).Draw(dc, 2, 2, 0, 9, 0, nullptr); });
  EXPECT_EQ(Differing(plain, laidOut), 0);
  DeleteObject(font);
}

}  // namespace
}  // namespace fendrel
