/*
 * Measures one line of text and maps between columns (UTF-16 units) and pixels. The constructor
 * splits the text into runs by font where the main font lacks glyphs, fills x_ with the left edge
 * of each column, and collects in stops_ the columns where the caret may stand. Drawing and hit
 * testing then work from these tables. The view's font must be selected into the DC for both
 * measuring and drawing.
 */
#include "win32/gdi_text_layout.h"

#include <algorithm>
#include <cmath>

namespace fendrel {
namespace {

bool IsLowSurrogate(wchar_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// Marks drawn onto the character before them: the caret does not stop in front of them.
bool IsCombiningMark(wchar_t u) {
  return (u >= 0x0300 && u <= 0x036F) || (u >= 0x1AB0 && u <= 0x1AFF) ||
         (u >= 0x1DC0 && u <= 0x1DFF) || (u >= 0x20D0 && u <= 0x20FF) ||
         (u >= 0xFE20 && u <= 0xFE2F);
}

// Whether the text holds a character beyond the alphabets every view font has (Latin, Greek,
// Cyrillic): only such text is looked at glyph by glyph.
bool BeyondTheCommonAlphabets(const std::wstring& text) {
  return std::any_of(text.begin(), text.end(), [](wchar_t u) { return u >= 0x0590; });
}

}  // namespace

TGdiTextLayout::TGdiTextLayout(std::u16string_view text, HDC dc, TFontFallback* fallback)
    : text_(text.begin(), text.end()), x_(text.size() + 1, 0) {
  const int length = static_cast<int>(text_.size());
  std::vector<WORD> glyphs;
  if (fallback && length > 0 && BeyondTheCommonAlphabets(text_) &&
      !HasEveryGlyph(dc, text_.c_str(), length, glyphs)) {
    mainAscent_ = fallback->MainAscent();
    for (int i = 0; i < length; ++i) {
      const wchar_t u = text_[static_cast<std::size_t>(i)];
      const bool surrogate = u >= 0xD800 && u <= 0xDFFF;
      // A null font means the one already selected in the DC. Surrogates stay with it, since
      // FontFor looks up a single unit.
      const TFontFallback::TFont* font = glyphs[static_cast<std::size_t>(i)] == 0xFFFF && !surrogate
                                             ? fallback->FontFor(dc, u)
                                             : nullptr;
      // Neighbours with the same font share a run: one plain unit and two from the same candidate
      // give {0, 1, null} and {1, 3, font}.
      if (!runs_.empty() && runs_.back().font == font)
        runs_.back().end = i + 1;
      else
        runs_.push_back({i, i + 1, font});
    }
    if (runs_.size() == 1 && !runs_.front().font) runs_.clear();  // no candidate had any
  }
  if (runs_.empty() && length > 0) {
    SIZE size{};
    std::vector<INT> extents(static_cast<std::size_t>(length), 0);
    GetTextExtentExPointW(dc, text_.c_str(), length, 0, nullptr, extents.data(), &size);
    // Extents are running totals from the start of the text. The max keeps x_ from ever
    // decreasing, which the binary search in ColumnAt relies on.
    for (int i = 0; i < length; ++i) x_[i + 1] = std::max(x_[i], static_cast<int>(extents[i]));
  }
  for (const TRun& run : runs_) {
    const HGDIOBJ old = run.font ? SelectObject(dc, run.font->font) : nullptr;
    const int count = run.end - run.start;
    SIZE size{};
    std::vector<INT> extents(static_cast<std::size_t>(count), 0);
    GetTextExtentExPointW(dc, text_.c_str() + run.start, count, 0, nullptr, extents.data(), &size);
    // Extents restart at zero in each run, so they are added to where the previous run ended.
    const int origin = x_[static_cast<std::size_t>(run.start)];
    for (int i = 0; i < count; ++i) {
      const auto at = static_cast<std::size_t>(run.start + i);
      x_[at + 1] =
          std::max(x_[at], origin + static_cast<int>(extents[static_cast<std::size_t>(i)]));
    }
    if (old) SelectObject(dc, old);
  }
  // Columns 0 and length are always stops, so stops_ is never empty. An "e", U+0301 and "x" give
  // 0, 2 and 3.
  for (int i = 0; i <= length; ++i) {
    const bool inside =
        i > 0 && i < length && (IsLowSurrogate(text_[i]) || IsCombiningMark(text_[i]));
    if (!inside) stops_.push_back(i);
  }
}

void TGdiTextLayout::Draw(HDC dc, int x, int y, int from, int to, UINT options,
                          const RECT* clip) const {
  // Where column 0 would lie: with from at 40 pixels and x at 10, it is -30, and a run starting at
  // 60 is drawn at 30.
  const int origin = x - static_cast<int>(X(from));
  if (runs_.empty()) {
    ExtTextOutW(dc, x, y, options, clip, text_.c_str() + from, static_cast<UINT>(to - from),
                nullptr);
    return;
  }
  for (const TRun& run : runs_) {
    const int start = std::max(run.start, from);
    const int end = std::min(run.end, to);
    if (start >= end) continue;
    const HGDIOBJ old = run.font ? SelectObject(dc, run.font->font) : nullptr;
    // Aligns the baselines: ascents of 15 in the main font and 18 in the substitute give -3, so
    // the taller font starts higher.
    const int lift = run.font ? mainAscent_ - run.font->ascent : 0;
    ExtTextOutW(dc, origin + static_cast<int>(X(start)), y + lift, options, clip,
                text_.c_str() + start, static_cast<UINT>(end - start), nullptr);
    if (old) SelectObject(dc, old);
  }
}

double TGdiTextLayout::X(int column) const {
  return x_[static_cast<std::size_t>(std::clamp(column, 0, static_cast<int>(text_.size())))];
}

int TGdiTextLayout::ColumnAt(double x) const {
  auto after = std::lower_bound(stops_.begin(), stops_.end(), x,
                                [this](int stop, double v) { return x_[stop] < v; });
  if (after == stops_.end()) return stops_.back();
  if (after == stops_.begin()) return stops_.front();
  const auto before = after - 1;
  // The nearer stop wins, the left one on a tie: between edges 10 and 20, x = 14 gives the column
  // at 10.
  return x - x_[*before] <= x_[*after] - x ? *before : *after;
}

int TGdiTextLayout::NextCharacter(int column) const {
  const auto next = std::upper_bound(stops_.begin(), stops_.end(), column);
  return next == stops_.end() ? stops_.back() : *next;
}

// With stops 0, 2 and 3, column 3 goes back to 2, and both 2 and 1 go to 0; at the start it stays
// 0.
int TGdiTextLayout::PreviousCharacter(int column) const {
  const auto at = std::lower_bound(stops_.begin(), stops_.end(), column);
  return at == stops_.begin() ? 0 : *(at - 1);
}

}  // namespace fendrel
