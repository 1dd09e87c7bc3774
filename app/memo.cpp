/*
 * A plain-text editor view built on QAbstractScrollArea. The text lives in lines_ as UTF-8 lines
 * with a pixel extent for each, while positions are a line and a column in UTF-16 units of that
 * line. Edits by key, menu or input method pass through ReplaceRange, which changes the lines,
 * records the undo step, places the caret and calls Changed, which queues one update of the scroll
 * bars. Drawing, hit testing and caret movement ask Shape for a laid-out line, kept in a cache
 * tied to the text's generation. Widths start as quick sums of advances, and painting raises them
 * where the drawn line proves wider.
 */
#include "app/memo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/utf.h"

namespace fendrel {
namespace {

constexpr int kMargin = 4;        // around the text, inside the frame
constexpr int kCursorWidth = 1;
// Marks a slot of advances_ that Advance has not filled yet.
constexpr float kUnmeasured = -1.0f;

// Bytes the view can keep as they are, or the same text with every ill-formed sequence made
// U+FFFD, as the view would show it.
std::string_view WellFormed(std::string_view utf8, std::string& repaired) {
  // The result points either into the argument or into repaired, so both must outlive it.
  // Well-formed text, the usual case, is not copied.
  if (IsWellFormedUtf8(utf8)) return utf8;
  repaired = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdString();
  return repaired;
}

// Line breaks as the view keeps them: CR LF and a lone CR become LF.
QString WithLineFeeds(QString text) {
  // The pairs go first: with the lone CR replaced first, "a\r\nb" would become "a\n\nb" and gain
  // an empty line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace

TMemo::TMemo(QWidget* parent)
    : QAbstractScrollArea(parent),
      metrics_(font()),
      lines_([this](std::string_view utf8) { return Measure(utf8); }) {
  setFocusPolicy(Qt::StrongFocus);
  // Without this attribute Qt sends the widget no input method events, and composed text could not
  // be entered.
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Fills asciiAdvances_, which Measure reads, before the view is given text, and queues the first
  // setting of the scroll bars.
  FontChanged();
}

TMemo::~TMemo() = default;

// ---- Text -------------------------------------------------------------------------------

QString TMemo::toPlainText() const {
  const std::string text = lines_.Text();
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void TMemo::setPlainText(const QString& text) { SetUtf8Text(text.toStdString()); }

// Loading is not an edit to take back: both stacks are emptied, since their positions belong to
// the old text, and the caret returns to the start.
void TMemo::SetUtf8Text(std::string_view text) {
  std::string repaired;
  lines_.Replace(0, lines_.Count(), WellFormed(text, repaired));
  cursor_ = anchor_ = TPosition{};
  preferredX_ = -1;
  undo_.clear();
  redo_.clear();
  typingOpen_ = false;
  // Zero lies in the old scroll range and in the new one, so it can be set before the queued
  // update changes the ranges.
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  Changed();
}

// Keeps an empty line at the end for the next call to fill. Adding "b" to the single line "a"
// first appends an empty line, writes "b" there and appends another, giving "a", "b", "". Adding
// "c" then fills that last line. The caret and the selection stay where they are.
void TMemo::AddLine(std::string_view utf8Line) {
  std::string repaired;
  const std::string_view line = WellFormed(utf8Line, repaired);
  if (!lines_.LastIsEmpty()) lines_.Replace(lines_.Count(), 0, {});
  lines_.Replace(lines_.Count() - 1, 1, line);
  lines_.Replace(lines_.Count(), 0, {});
  // Steps recorded before would no longer find their text where they left it.
  undo_.clear();
  redo_.clear();
  typingOpen_ = false;
  Changed();
}

QString TMemo::LineText(int line) const { return Shape(line)->Text(); }

// Needs from at or before to. With the lines "abc", "de", "fgh", the range {0,1} to {2,2} gives
// "bc\nde\nfg": the tail of the first line, the middle lines whole, and the head of the last.
QString TMemo::TextBetween(TPosition from, TPosition to) const {
  if (from.line == to.line) return LineText(from.line).mid(from.column, to.column - from.column);
  QString text = LineText(from.line).mid(from.column);
  for (int line = from.line + 1; line < to.line; ++line) {
    const std::string_view bytes = lines_.Line(line);  // not through the shapes: there may be many
    text += QLatin1Char('\n');
    text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  text += QLatin1Char('\n') + LineText(to.line).left(to.column);
  return text;
}

// Where text inserted at start ends. It counts "\n" alone, so the text must have been through
// WithLineFeeds. From {4,7}, "ab" ends at {4,9}; "ab\ncde" has one break at index 2 and ends at
// {5,3}, as 6 - 2 - 1 = 3.
TMemo::TPosition TMemo::EndOf(TPosition start, const QString& inserted) const {
  const qsizetype lastBreak = inserted.lastIndexOf(QLatin1Char('\n'));
  if (lastBreak < 0) return {start.line, start.column + static_cast<int>(inserted.size())};
  return {start.line + static_cast<int>(inserted.count(QLatin1Char('\n'))),
          static_cast<int>(inserted.size() - lastBreak - 1)};
}

// Replaces the text from one position to another, with from at or before to, by rewriting the
// touched lines whole. In "hello", "world", replacing {0,3} to {1,2} by "X" joins "hel", "X" and
// "rld", and one line takes the place of two.
void TMemo::ReplaceRange(TPosition from, TPosition to, const QString& given, TRecord record) {
  // Converted before anything else, so that the recorded step and EndOf count the same line breaks
  // as the stored lines.
  const QString text = WithLineFeeds(given);
  // Must be read before lines_.Replace below, after which the old text is gone.
  const QString removed = from == to ? QString() : TextBetween(from, to);
  const QString joined = LineText(from.line).left(from.column) + text + LineText(to.line).mid(to.column);
  lines_.Replace(from.line, to.line - from.line + 1, joined.toStdString());

  // ApplyEdit passes kNone because undo and redo move the step between the stacks themselves;
  // clearing redo_ here would lose the steps still to be redone.
  if (record != TRecord::kNone) {
    redo_.clear();
    TEdit* last = undo_.empty() ? nullptr : &undo_.back();
    // Typed characters join the last step while they go on exactly where it ended. "a" at {0,0}
    // followed by "b" at {0,1} makes one step, "ab", which one undo removes. A replaced selection,
    // a line break or a caret moved in between starts a new step.
    const bool extends = record == TRecord::kTyping && typingOpen_ && last &&
                         last->removed.isEmpty() && removed.isEmpty() &&
                         !text.contains(QLatin1Char('\n')) &&
                         EndOf(last->start, last->inserted) == from;
    if (extends)
      last->inserted += text;
    else
      undo_.push_back(TEdit{from, removed, text});
    typingOpen_ = record == TRecord::kTyping;
  }
  // The caret lands behind the new text with nothing selected; a caller that wants a selection
  // moves the anchor afterwards, as ApplyEdit does.
  cursor_ = anchor_ = EndOf(from, text);
  preferredX_ = -1;
  Changed();
}

// With nothing selected both ends are the caret, and this is a plain insertion.
void TMemo::ReplaceSelection(const QString& text, TRecord record) {
  ReplaceRange(SelectionStart(), SelectionEnd(), text, record);
  EnsureCursorVisible();
}

void TMemo::insertPlainText(const QString& text) { ReplaceSelection(text, TRecord::kTyping); }

// Undo and redo are the same replacement with the two texts swapped. For a step at {0,2} that
// removed "xy" and inserted "abc", undo replaces {0,2} to {0,5} by "xy" and selects it; redo
// replaces {0,2} to {0,4} by "abc". The text must be as the step left it, so steps have to be
// applied in stack order.
void TMemo::ApplyEdit(const TEdit& edit, bool reverse) {
  const QString& now = reverse ? edit.inserted : edit.removed;
  const QString& then = reverse ? edit.removed : edit.inserted;
  ReplaceRange(edit.start, EndOf(edit.start, now), then, TRecord::kNone);
  if (reverse) {
    anchor_ = edit.start;  // what came back is selected, as it was before the edit
  }
  typingOpen_ = false;
  EnsureCursorVisible();
}

void TMemo::undo() {
  if (undo_.empty()) return;
  TEdit edit = std::move(undo_.back());
  undo_.pop_back();
  ApplyEdit(edit, true);
  redo_.push_back(std::move(edit));
}

void TMemo::redo() {
  if (redo_.empty()) return;
  TEdit edit = std::move(redo_.back());
  redo_.pop_back();
  ApplyEdit(edit, false);
  // Pushed straight back rather than recorded by ReplaceRange, which would clear the rest of
  // redo_.
  undo_.push_back(std::move(edit));
}

// ---- Caret and selection ----------------------------------------------------------------

void TMemo::SetCursorPosition(TPosition position, bool keepAnchor) {
  // The line is clamped first because the column's limit is the length of that line. The clamp
  // relies on lines_ holding at least one line.
  position.line = std::clamp(position.line, 0, lines_.Count() - 1);
  position.column = std::clamp(position.column, 0, Shape(position.line)->Length());
  cursor_ = position;
  if (!keepAnchor) anchor_ = position;
  preferredX_ = -1;
  // Moving the caret closes the typing step, so what is typed next is undone on its own, even at
  // the same place.
  typingOpen_ = false;
  RestartBlink();
  viewport()->update();
}

QString TMemo::SelectedText() const { return TextBetween(SelectionStart(), SelectionEnd()); }

void TMemo::selectAll() {
  anchor_ = TPosition{};
  const int last = lines_.Count() - 1;
  cursor_ = TPosition{last, Shape(last)->Length()};
  typingOpen_ = false;
  viewport()->update();
}

void TMemo::copy() const {
  if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}

void TMemo::cut() {
  if (!HasSelection()) return;
  copy();
  ReplaceSelection(QString());
}

void TMemo::paste() {
  const QString text = QGuiApplication::clipboard()->text();
  // Without this check, a clipboard that holds no text would delete the selection.
  if (!text.isEmpty()) ReplaceSelection(text);
}

TMemo::TPosition TMemo::Neighbour(TPosition from, int step, bool words) const {
  const std::shared_ptr<const TLineShape> shape = Shape(from.line);
  if (step > 0) {
    if (from.column < shape->Length()) return {from.line, shape->Next(from.column, words)};
    if (from.line + 1 < lines_.Count()) return {from.line + 1, 0};
    return from;
  }
  if (from.column > 0) return {from.line, shape->Previous(from.column, words)};
  if (from.line > 0) return {from.line - 1, Shape(from.line - 1)->Length()};
  return from;
}

TMemo::TPosition TMemo::LineMove(TPosition from, int lines) {
  const int x = preferredX_ >= 0 ? preferredX_ : qRound(Shape(from.line)->X(from.column));
  const int target = std::clamp(from.line + lines, 0, lines_.Count() - 1);
  TPosition to = from;
  if (target != from.line) to = {target, Shape(target)->ColumnAt(x)};
  preferredX_ = x;
  return to;
}

// The movement keys; true when the event was one.
bool TMemo::Move(QKeyEvent* event) {
  struct TKey {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    int what;
  };
  enum { kChar, kWord, kLineStart, kLineEnd, kLine, kPage, kDocStart, kDocEnd };
  // Backward moves are stored as -what - 1, since kChar is 0 and has no negative of its own: kWord
  // is 1, is stored as -2 and is read back as 1. Lines are not wrapped, so the line and block keys
  // do the same.
  static const TKey kKeys[] = {
      {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, kChar},
      {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, -kChar - 1},
      {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, kWord},
      {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, -kWord - 1},
      {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, kLineStart},
      {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, kLineStart},
      {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, kLineEnd},
      {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, kLineEnd},
      {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, kLine},
      {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, -kLine - 1},
      {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, kPage},
      {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, -kPage - 1},
      {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, kDocStart},
      {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, kDocEnd},
  };
  for (const TKey& key : kKeys) {
    const bool select = event->matches(key.select);
    if (!select && !event->matches(key.move)) continue;
    const bool back = key.what < 0;
    const int what = back ? -key.what - 1 : key.what;
    TPosition to = cursor_;
    switch (what) {
      case kChar:
        // Without Shift, an arrow first drops the selection at its edge.
        if (!select && HasSelection()) to = back ? SelectionStart() : SelectionEnd();
        else to = Neighbour(cursor_, back ? -1 : 1, false);
        break;
      case kWord: to = Neighbour(cursor_, back ? -1 : 1, true); break;
      case kLineStart: to = {cursor_.line, 0}; break;
      case kLineEnd: to = {cursor_.line, Shape(cursor_.line)->Length()}; break;
      case kLine: to = LineMove(cursor_, back ? -1 : 1); break;
      case kPage: {
        const int page = std::max(1, verticalScrollBar()->pageStep());
        to = LineMove(cursor_, back ? -page : page);
        // Scrolling by the distance the caret moved keeps it on the same row of the view, except
        // near the ends, where the bar stops.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (back ? -page : page));
        break;
      }
      case kDocStart: to = TPosition{}; break;
      case kDocEnd: {
        const int last = lines_.Count() - 1;
        to = {last, Shape(last)->Length()};
        break;
      }
    }
    // SetCursorPosition forgets the x that LineMove has just remembered, so it is saved across the
    // call.
    const int keptX = preferredX_;
    SetCursorPosition(to, select);
    if (what == kLine || what == kPage) preferredX_ = keptX;  // for the next move up or down
    EnsureCursorVisible();
    return true;
  }
  return false;
}

// ---- Measuring and layout ---------------------------------------------------------------

qreal TMemo::Advance(char32_t codePoint) const {
  // A QChar holds one UTF-16 unit, so characters beyond U+FFFF go through a string and are not
  // cached. The others share a table of 65536 floats, 256 KB, made at the first need and filled as
  // characters turn up.
  if (codePoint >= 0x10000) return metrics_.horizontalAdvance(QString::fromUcs4(&codePoint, 1));
  if (advances_.empty()) advances_.assign(0x10000, kUnmeasured);
  float& advance = advances_[codePoint];
  if (advance == kUnmeasured)
    advance = static_cast<float>(metrics_.horizontalAdvance(QChar(static_cast<char16_t>(codePoint))));
  return advance;
}

// The width of a line as the sum of its characters' advances: close to the drawn width and
// cheap enough for a million lines. A line's drawn width replaces it once the line is shown.
int TMemo::Measure(std::string_view utf8) const {
  qreal width = 0;
  // There is no step in the loop header: NextCodePoint moves i past the sequence it reads.
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      width += asciiAdvances_[byte];
      ++i;
    } else {
      width += Advance(NextCodePoint(utf8, i));
    }
  }
  // Rounded up once for the sum, not per character: three advances of 7.4 give 22.2 and so 23,
  // where rounding each would give 24.
  return static_cast<int>(std::ceil(width));
}

// The same sum as Measure, over UTF-16 text, for the shapes. A surrogate pair counts as one
// character; a surrogate without its partner is measured by itself.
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

// The order matters: Remeasure calls Measure, which reads the metrics and both advance tables, so
// these must belong to the new font by then.
void TMemo::FontChanged() {
  metrics_ = QFontMetricsF(font());
  advances_.clear();
  for (int c = 0; c < 128; ++c)
    asciiAdvances_[c] = static_cast<float>(metrics_.horizontalAdvance(QLatin1Char(static_cast<char>(c))));
  lines_.Remeasure([this](std::string_view utf8) { return Measure(utf8); });
  Changed();
}

// Lays a line out at its first use and keeps the result until the text's generation changes or the
// cache holds more than 256 shapes. A later call may therefore empty the cache; callers hold the
// shared pointer while they use the shape.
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

// At least 1, because PositionAt, UpdateScrollBars and paintEvent divide by it.
int TMemo::LineHeight() const { return std::max(1, QFontMetrics(font()).lineSpacing()); }

// The viewport x of column 0, negative once scrolled: with the bar at 50 it is -46.
int TMemo::LeftMargin() const { return kMargin - horizontalScrollBar()->value(); }

// The vertical bar counts lines, not pixels, so the top row is always a whole line.
int TMemo::FirstVisibleLine() const { return verticalScrollBar()->value(); }

TMemo::TPosition TMemo::PositionAt(QPoint point) const {
  const int height = LineHeight();
  const int offset = point.y() - kMargin;
  // Rounds down for points above the text too. With a height of 16, an offset of -1 gives row -1
  // and -17 gives -2; plain division would give 0 and -1, and a drag just above the view would not
  // reach the line before it.
  const int row = offset >= 0 ? offset / height : -((-offset + height - 1) / height);
  const int line = std::clamp(FirstVisibleLine() + row, 0, lines_.Count() - 1);
  return {line, Shape(line)->ColumnAt(point.x() - LeftMargin())};
}

QRect TMemo::CursorRect() const {
  const int y = kMargin + (cursor_.line - FirstVisibleLine()) * LineHeight();
  const int x = LeftMargin() + qRound(Shape(cursor_.line)->X(cursor_.column));
  // One pixel wider than the caret on both sides, so a blink repaints the caret whole even if its
  // drawn x is rounded differently.
  return QRect(x - 1, y, kCursorWidth + 2, LineHeight());
}

// ---- Scrolling --------------------------------------------------------------------------

// Many changes in a row (a listing of a million lines) set the scroll bars once, afterwards.
void TMemo::Changed() {
  if (scrollBarsDue_) return;  // the whole view is due to be drawn already
  scrollBarsDue_ = true;
  // EnsureCursorVisible may have updated the bars before this runs, hence the second look at the
  // flag. With the view as context, Qt drops the call if the view is destroyed first.
  QMetaObject::invokeMethod(this, [this] { if (scrollBarsDue_) UpdateScrollBars(); },
                            Qt::QueuedConnection);
  viewport()->update();
}

void TMemo::UpdateScrollBars() {
  scrollBarsDue_ = false;
  // Counts whole rows. A viewport 324 high with lines of 16 shows (324 - 4) / 16 = 20, so 100
  // lines give a range of 0 to 80 and the last line can just reach the bottom row.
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

// Scrolls just far enough to show the caret. The line's drawn width and the ranges are brought up
// to date first, without waiting for the queued update, because a scroll bar clamps its value to
// its range and an old range could stop short of the caret.
void TMemo::EnsureCursorVisible() {
  const std::shared_ptr<const TLineShape> shape = Shape(cursor_.line);
  const int drawn = static_cast<int>(std::ceil(shape->Width()));
  if (drawn > lines_.Extent(cursor_.line)) lines_.SetExtent(cursor_.line, drawn);
  UpdateScrollBars();

  QScrollBar* vertical = verticalScrollBar();
  if (cursor_.line < vertical->value())
    vertical->setValue(cursor_.line);
  else if (cursor_.line >= vertical->value() + vertical->pageStep())
    vertical->setValue(cursor_.line - vertical->pageStep() + 1);

  QScrollBar* horizontal = horizontalScrollBar();
  const int x = kMargin + qRound(shape->X(cursor_.column));
  const int width = viewport()->width();
  // Goes a quarter of the width further than needed, so typing along a long line does not scroll
  // at each key. With a width of 400 and x at 504, the bar goes from 0 to 504 + 1 + 4 - 400 + 100
  // = 209, and the caret stands at 295.
  if (x - kMargin < horizontal->value())
    horizontal->setValue(x - kMargin - width / 4);
  else if (x + kCursorWidth + kMargin > horizontal->value() + width)
    horizontal->setValue(x + kCursorWidth + kMargin - width + width / 4);
  viewport()->update();
}

void TMemo::scrollContentsBy(int /*dx*/, int /*dy*/) { viewport()->update(); }

void TMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// ---- Painting ---------------------------------------------------------------------------

void TMemo::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  const QPalette::ColorGroup group =
      !isEnabled() ? QPalette::Disabled : (isActiveWindow() ? QPalette::Active : QPalette::Inactive);
  const QPalette& colors = palette();
  QTextCharFormat selected;
  selected.setBackground(colors.brush(group, QPalette::Highlight));
  selected.setForeground(colors.brush(group, QPalette::HighlightedText));
  painter.setPen(colors.color(group, QPalette::Text));

  const int height = LineHeight();
  const int first = FirstVisibleLine();
  // The extra row covers a line that is partly visible at the bottom.
  const int last = std::min(lines_.Count() - 1, first + viewport()->height() / height + 1);
  const TPosition from = SelectionStart();
  const TPosition to = SelectionEnd();
  bool wider = false;
  // The visible span in the line's own coordinates, where 0 is the start of its text.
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
      // A block one space wide behind the text shows that the break is selected, which also makes
      // selected empty lines visible.
      if (line < to.line)  // the selected line break
        painter.fillRect(QRectF(origin.x() + shape->X(shape->Length()), origin.y(),
                                metrics_.horizontalAdvance(QLatin1Char(' ')), height),
                         selected.background());
    }
    if (line == cursor_.line && cursorShown_ && hasFocus() && isEnabled())
      look.cursorColumn = cursor_.column;
    look.cursorWidth = kCursorWidth;
    shape->Draw(painter, origin, left, right, look);
    // A long line keeps its quick width, by which its pieces are placed.
    if (shape->Length() <= TLineShape::kPieceLength) {
      const int drawn = static_cast<int>(std::ceil(shape->Width()));
      if (drawn > lines_.Extent(line)) {
        lines_.SetExtent(line, drawn);
        wider = true;
      }
    }
  }
  // Extents only grow here, so the next paint finds these lines wide enough and does not ask for
  // another.
  if (wider) Changed();
}

// ---- Input ------------------------------------------------------------------------------

bool TMemo::event(QEvent* event) {
  // The keys the view uses are the view's, before any shortcut of the window.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    static const QKeySequence::StandardKey kOwn[] = {
        QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
        QKeySequence::Redo, QKeySequence::SelectAll, QKeySequence::Delete,
        QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord};
    bool own = std::any_of(std::begin(kOwn), std::end(kOwn),
                           [key](QKeySequence::StandardKey k) { return key->matches(k); });
    const QString text = key->text();
    own = own || (!text.isEmpty() && text.at(0).isPrint() &&
                  !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)));
    if (own) {
      // Accepting the override makes Qt deliver the key as an ordinary key press, which
      // keyPressEvent then handles.
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TMemo::keyPressEvent(QKeyEvent* event) {
  if (Move(event)) return;
  if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::Cut)) {
    cut();
  } else if (event->matches(QKeySequence::Paste)) {
    paste();
  } else if (event->matches(QKeySequence::Undo)) {
    undo();
  } else if (event->matches(QKeySequence::Redo)) {
    redo();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
             event->matches(QKeySequence::InsertLineSeparator)) {
    ReplaceSelection(QStringLiteral("\n"));
  } else if (event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Delete) ||
             event->matches(QKeySequence::DeleteStartOfWord) ||
             event->matches(QKeySequence::DeleteEndOfWord)) {
    // With nothing selected, the neighbouring character or word is selected first and then deleted
    // like a selection. At the start of a line, Backspace selects the line break and so joins two
    // lines. At the ends of the text the anchor stays on the caret and nothing happens.
    if (!HasSelection()) {
      const bool back = event->key() == Qt::Key_Backspace || event->matches(QKeySequence::DeleteStartOfWord);
      const bool words = event->matches(QKeySequence::DeleteStartOfWord) ||
                         event->matches(QKeySequence::DeleteEndOfWord);
      anchor_ = Neighbour(cursor_, back ? -1 : 1, words);
    }
    if (HasSelection()) ReplaceSelection(QString());
  } else {
    const QString text = event->text();
    // Keys without printable text, tab excepted, are ignored so that Qt passes them on to the
    // parent widget.
    if (text.isEmpty() || !(text.at(0).isPrint() || text.at(0) == QLatin1Char('\t'))) {
      event->ignore();
      return;
    }
    insertPlainText(text);
  }
  RestartBlink();
}

void TMemo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  SetCursorPosition(PositionAt(event->position().toPoint()),
                    event->modifiers() & Qt::ShiftModifier);
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  // Kept for the timer: a mouse held still outside the view sends no more moves, yet the selection
  // has to go on growing.
  dragPoint_ = event->position().toPoint();
  SetCursorPosition(PositionAt(dragPoint_), true);
  EnsureCursorVisible();
  if (viewport()->rect().contains(dragPoint_))
    autoScroll_.stop();
  else if (!autoScroll_.isActive())
    autoScroll_.start(50, this);
}

void TMemo::mouseReleaseEvent(QMouseEvent* /*event*/) { autoScroll_.stop(); }

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const TPosition at = PositionAt(event->position().toPoint());
  const QString text = LineText(at.line);
  // In "foo bar", a double click at column 5 is inside a word: the boundary before it is 4 and the
  // one after it 7, so "bar" is selected. A click exactly at a word's start keeps that column as
  // the start.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
  finder.setPosition(at.column);
  int start = finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
                  ? at.column
                  : static_cast<int>(finder.toPreviousBoundary());
  // The search backwards may have moved the finder, so it is put back before searching forwards.
  finder.setPosition(at.column);
  int end = static_cast<int>(finder.toNextBoundary());
  // The finder returns -1 when there is no further boundary, as on an empty line; the line's own
  // ends are used then.
  if (start < 0) start = 0;
  if (end < 0) end = static_cast<int>(text.size());
  SetCursorPosition({at.line, start});
  SetCursorPosition({at.line, end}, true);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  auto add = [&](const QString& text, bool enabled, auto slot) {
    QAction* action = menu.addAction(text, this, slot);
    action->setEnabled(enabled);
  };
  add(tr("&Undo"), isUndoAvailable(), &TMemo::undo);
  add(tr("&Redo"), isRedoAvailable(), &TMemo::redo);
  menu.addSeparator();
  add(tr("Cu&t"), HasSelection(), &TMemo::cut);
  add(tr("&Copy"), HasSelection(), &TMemo::copy);
  add(tr("&Paste"), !QGuiApplication::clipboard()->text().isEmpty(), &TMemo::paste);
  add(tr("Delete"), HasSelection(), [this] { ReplaceSelection(QString()); });
  menu.addSeparator();
  add(tr("Select All"), true, &TMemo::selectAll);
  menu.exec(event->globalPos());
}

void TMemo::inputMethodEvent(QInputMethodEvent* event) {
  // Only finished input enters the text. It counts as typing and can extend the open undo step.
  if (!event->commitString().isEmpty()) insertPlainText(event->commitString());
  event->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: return CursorRect();
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition: return cursor_.column;
    // Input methods are told of the caret's line alone, and positions are columns in it. An anchor
    // on another line cannot be expressed, so it is reported at the caret, as if nothing were
    // selected.
    case Qt::ImAnchorPosition: return anchor_.line == cursor_.line ? anchor_.column : cursor_.column;
    case Qt::ImSurroundingText: return LineText(cursor_.line);
    case Qt::ImCurrentSelection: return anchor_.line == cursor_.line ? SelectedText() : QString();
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    default: return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// ---- Caret blinking and state changes ---------------------------------------------------

void TMemo::RestartBlink() {
  cursorShown_ = true;
  // The flash time is a whole cycle, shown and hidden, so the timer runs at half of it: 1000 ms
  // toggles every 500. Zero or less means no blinking, and the caret stays shown.
  const int flash = QApplication::cursorFlashTime();
  if (hasFocus() && isEnabled() && flash > 0)
    blink_.start(flash / 2, this);
  else
    blink_.stop();
  viewport()->update();
}

void TMemo::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    cursorShown_ = !cursorShown_;
    viewport()->update(CursorRect());
  } else if (event->timerId() == autoScroll_.timerId()) {
    // Places the caret under the resting pointer and scrolls to it, which brings another line
    // under that point for the next tick.
    SetCursorPosition(PositionAt(dragPoint_), true);
    EnsureCursorVisible();
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

void TMemo::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
}

void TMemo::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // The caret is not painted without focus, so its timer would only cause needless repaints; a
  // running drag scroll ends here too.
  blink_.stop();
  autoScroll_.stop();
  viewport()->update();
}

void TMemo::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) FontChanged();
  // Blinking depends on the enabled state, so the timer is started or stopped to match.
  if (event->type() == QEvent::EnabledChange) RestartBlink();
  // Activation matters because paintEvent takes its colours from the palette's active or inactive
  // group.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ActivationChange)
    viewport()->update();
}

}  // namespace fendrel
