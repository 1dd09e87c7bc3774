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

}  // namespace

TGdiTextLayout::TGdiTextLayout(std::u16string_view text, HDC dc)
    : text_(text.begin(), text.end()), x_(text.size() + 1, 0) {
  const int length = static_cast<int>(text_.size());
  if (length > 0) {
    SIZE size{};
    std::vector<INT> extents(static_cast<std::size_t>(length), 0);
    GetTextExtentExPointW(dc, text_.c_str(), length, 0, nullptr, extents.data(), &size);
    for (int i = 0; i < length; ++i) x_[i + 1] = std::max(x_[i], static_cast<int>(extents[i]));
  }
  for (int i = 0; i <= length; ++i) {
    const bool inside =
        i > 0 && i < length && (IsLowSurrogate(text_[i]) || IsCombiningMark(text_[i]));
    if (!inside) stops_.push_back(i);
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
  return x - x_[*before] <= x_[*after] - x ? *before : *after;
}

int TGdiTextLayout::NextCharacter(int column) const {
  const auto next = std::upper_bound(stops_.begin(), stops_.end(), column);
  return next == stops_.end() ? stops_.back() : *next;
}

int TGdiTextLayout::PreviousCharacter(int column) const {
  const auto at = std::lower_bound(stops_.begin(), stops_.end(), column);
  return at == stops_.begin() ? 0 : *(at - 1);
}

}  // namespace fendrel
