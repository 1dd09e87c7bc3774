// The view's measuring, layout, scrolling and drawing.
#include <QAccessible>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "qt/memo.h"
#include "platform/utf.h"

namespace fendrel {
namespace {

constexpr float kUnmeasured = -1.0f;

}  // namespace

// ---- Measuring and layout ---------------------------------------------------------------

qreal TMemo::Advance(char32_t codePoint) const {
  if (codePoint >= 0x10000) return metrics_.horizontalAdvance(QString::fromUcs4(&codePoint, 1));
  if (advances_.empty()) advances_.assign(0x10000, kUnmeasured);
  float& advance = advances_[codePoint];
  if (advance == kUnmeasured)
    advance =
        static_cast<float>(metrics_.horizontalAdvance(QChar(static_cast<char16_t>(codePoint))));
  return advance;
}

// The width of a line as the sum of its characters' advances: close to the drawn width and
// cheap enough for a million lines. A line's drawn width replaces it once the line is shown.
int TMemo::Measure(std::string_view utf8) const {
  qreal width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      width += asciiAdvances_[byte];
      ++i;
    } else {
      width += Advance(NextCodePoint(utf8, i));
    }
  }
  return static_cast<int>(std::ceil(width));
}

qreal TMemo::QuickWidth(QStringView text) const {
  qreal width = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      width += Advance(QChar::surrogateToUcs4(c, text[i + 1]));
      ++i;
    } else {
      width += c.unicode() < 128 ? asciiAdvances_[c.unicode()] : Advance(c.unicode());
    }
  }
  return width;
}

void TMemo::FontChanged() {
  metrics_ = QFontMetricsF(font());
  advances_.clear();
  for (int c = 0; c < 128; ++c)
    asciiAdvances_[c] =
        static_cast<float>(metrics_.horizontalAdvance(QLatin1Char(static_cast<char>(c))));
  lines_.Remeasure([this](std::string_view utf8) { return Measure(utf8); });
  Changed();
}

std::shared_ptr<const TLineShape> TMemo::Shape(int line) const {
  if (shapesGeneration_ != lines_.Generation() || shapes_.size() > 256) {
    shapes_.clear();
    shapesGeneration_ = lines_.Generation();
  }
  std::shared_ptr<const TLineShape>& shape = shapes_[line];
  if (!shape) {
    const std::string_view bytes = lines_.Line(line);
    shape = std::make_shared<const TLineShape>(
        QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())), font(),
        [this](QStringView text) { return QuickWidth(text); });
  }
  return shape;
}

int TMemo::LineHeight() const {
  return std::max(1, QFontMetrics(font()).lineSpacing());
}

int TMemo::LeftMargin() const {
  return kMargin - horizontalScrollBar()->value();
}

int TMemo::FirstVisibleLine() const {
  return verticalScrollBar()->value();
}

TMemo::TPosition TMemo::PositionAt(QPoint point) const {
  const int height = LineHeight();
  const int offset = point.y() - kMargin;
  const int row = offset >= 0 ? offset / height : -((-offset + height - 1) / height);
  const int line = std::clamp(FirstVisibleLine() + row, 0, lines_.Count() - 1);
  return {line, Shape(line)->ColumnAt(point.x() - LeftMargin())};
}

QRect TMemo::CharacterRect(TPosition position) const {
  const std::shared_ptr<const TLineShape> shape = Shape(position.line);
  const int y = kMargin + (position.line - FirstVisibleLine()) * LineHeight();
  const int x = LeftMargin() + qRound(shape->X(position.column));
  const int next =
      position.column < shape->Length() ? shape->Next(position.column, false) : position.column;
  const int width = next > position.column ? LeftMargin() + qRound(shape->X(next)) - x
                                           : qRound(metrics_.horizontalAdvance(QLatin1Char(' ')));
  return QRect(x, y, std::max(1, width), LineHeight());
}

void TMemo::ScrollToLine(int line) {
  UpdateScrollBars();
  verticalScrollBar()->setValue(line);
}

QRect TMemo::CursorRect() const {
  const int y = kMargin + (cursor_.line - FirstVisibleLine()) * LineHeight();
  const int x = LeftMargin() + qRound(Shape(cursor_.line)->X(cursor_.column));
  return QRect(x - 1, y, kCursorWidth + 2, LineHeight());
}

// ---- Scrolling --------------------------------------------------------------------------

// Many changes in a row (a listing of a million lines) set the scroll bars once, afterwards.
void TMemo::Changed() {
  if (scrollBarsDue_) return;  // the whole view is due to be drawn already
  scrollBarsDue_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (scrollBarsDue_) UpdateScrollBars();
        if (wholeTextChanged_ && QAccessible::isActive()) {
          QAccessibleTextUpdateEvent event(this, 0, QString(), toPlainText());
          QAccessible::updateAccessibility(&event);
        }
        wholeTextChanged_ = false;
      },
      Qt::QueuedConnection);
  viewport()->update();
}

void TMemo::UpdateScrollBars() {
  scrollBarsDue_ = false;
  const int visible = std::max(1, (viewport()->height() - kMargin) / LineHeight());
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, std::max(0, lines_.Count() - visible));
  vertical->setPageStep(visible);
  vertical->setSingleStep(1);
  const int width = viewport()->width();
  const int content = kMargin + lines_.MaxExtent() + kCursorWidth + kMargin;
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, content - width));
  horizontal->setPageStep(width);
  horizontal->setSingleStep(std::max(1, qRound(metrics_.averageCharWidth() * 2)));
}

bool TMemo::TakeDrawnWidth(int line, const TLineShape& shape) {
  const int drawn = static_cast<int>(std::ceil(shape.Width()));
  if (drawn <= lines_.Extent(line)) return false;
  lines_.SetExtent(line, drawn);
  return true;
}

void TMemo::EnsureCursorVisible() {
  const std::shared_ptr<const TLineShape> shape = Shape(cursor_.line);
  TakeDrawnWidth(cursor_.line, *shape);
  UpdateScrollBars();

  QScrollBar* vertical = verticalScrollBar();
  if (cursor_.line < vertical->value())
    vertical->setValue(cursor_.line);
  else if (cursor_.line >= vertical->value() + vertical->pageStep())
    vertical->setValue(cursor_.line - vertical->pageStep() + 1);

  QScrollBar* horizontal = horizontalScrollBar();
  const int x = kMargin + qRound(shape->X(cursor_.column));
  const int width = viewport()->width();
  if (x - kMargin < horizontal->value())
    horizontal->setValue(x - kMargin - width / 4);
  else if (x + kCursorWidth + kMargin > horizontal->value() + width)
    horizontal->setValue(x + kCursorWidth + kMargin - width + width / 4);
  viewport()->update();
}

void TMemo::scrollContentsBy(int /*dx*/, int /*dy*/) {
  viewport()->update();
}

void TMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// ---- Painting ---------------------------------------------------------------------------

void TMemo::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  const QPalette::ColorGroup group =
      !isEnabled() ? QPalette::Disabled
                   : (isActiveWindow() ? QPalette::Active : QPalette::Inactive);
  const QPalette& colors = palette();
  QTextCharFormat selected;
  selected.setBackground(colors.brush(group, QPalette::Highlight));
  selected.setForeground(colors.brush(group, QPalette::HighlightedText));
  painter.setPen(colors.color(group, QPalette::Text));

  const int height = LineHeight();
  const int first = FirstVisibleLine();
  const int last = std::min(lines_.Count() - 1, first + viewport()->height() / height + 1);
  const TPosition from = SelectionStart();
  const TPosition to = SelectionEnd();
  bool wider = false;
  const qreal left = horizontalScrollBar()->value() - kMargin;
  const qreal right = left + viewport()->width();
  for (int line = first; line <= last; ++line) {
    const std::shared_ptr<const TLineShape> shape = Shape(line);
    const QPointF origin(LeftMargin(), kMargin + (line - first) * height);
    TLineShape::TLook look;
    look.selected = selected;
    if (HasSelection() && line >= from.line && line <= to.line) {
      look.selectionStart = line == from.line ? from.column : 0;
      look.selectionEnd = line == to.line ? to.column : shape->Length();
      if (line < to.line)  // the selected line break
        painter.fillRect(QRectF(origin.x() + shape->X(shape->Length()), origin.y(),
                                metrics_.horizontalAdvance(QLatin1Char(' ')), height),
                         selected.background());
    }
    if (line == cursor_.line && cursorShown_ && hasFocus() && isEnabled())
      look.cursorColumn = cursor_.column;
    look.cursorWidth = kCursorWidth;
    shape->Draw(painter, origin, left, right, look);
    if (TakeDrawnWidth(line, *shape)) wider = true;
  }
  if (wider) Changed();
}

}  // namespace fendrel
