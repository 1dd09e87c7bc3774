#include "qt/memo.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <algorithm>

#include "qt/memo_accessible.h"
#include "platform/utf.h"

namespace fendrel {
namespace {

// Bytes the view can keep as they are, or the same text with every ill-formed sequence made
// U+FFFD, as the view would show it.
std::string_view WellFormed(std::string_view utf8, std::string& repaired) {
  if (IsWellFormedUtf8(utf8)) return utf8;
  repaired = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdString();
  return repaired;
}

// Line breaks as the view keeps them: CR LF and a lone CR become LF.
QString WithLineFeeds(QString text) {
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
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FontChanged();
  static const bool accessible = (QAccessible::installFactory(MemoAccessibleFactory), true);
  (void)accessible;
}

TMemo::~TMemo() = default;

// ---- Text -------------------------------------------------------------------------------

QString TMemo::toPlainText() const {
  const std::string text = lines_.Text();
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void TMemo::setPlainText(const QString& text) {
  SetUtf8Text(text.toStdString());
}

void TMemo::SetUtf8Text(std::string_view text) {
  std::string repaired;
  lines_.Replace(0, lines_.Count(), WellFormed(text, repaired));
  cursor_ = anchor_ = TPosition{};
  preferredX_ = -1;
  undo_.clear();
  redo_.clear();
  typingOpen_ = false;
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  wholeTextChanged_ = QAccessible::isActive();
  Changed();
}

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
  wholeTextChanged_ = QAccessible::isActive();
  Changed();
}

QString TMemo::LineText(int line) const {
  return Shape(line)->Text();
}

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

TMemo::TPosition TMemo::EndOf(TPosition start, const QString& inserted) const {
  const qsizetype lastBreak = inserted.lastIndexOf(QLatin1Char('\n'));
  if (lastBreak < 0) return {start.line, start.column + static_cast<int>(inserted.size())};
  return {start.line + static_cast<int>(inserted.count(QLatin1Char('\n'))),
          static_cast<int>(inserted.size() - lastBreak - 1)};
}

void TMemo::ReplaceRange(TPosition from, TPosition to, const QString& given, TRecord record) {
  const QString text = WithLineFeeds(given);
  if (from == to && text.isEmpty()) return;  // nothing to change, nothing to undo
  const QString removed = from == to ? QString() : TextBetween(from, to);
  const QString joined =
      LineText(from.line).left(from.column) + text + LineText(to.line).mid(to.column);
  const int offset = QAccessible::isActive() ? OffsetOf(from) : 0;
  lines_.Replace(from.line, to.line - from.line + 1, joined.toStdString());
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent event(this, offset, removed, text);
    QAccessible::updateAccessibility(&event);
  }

  if (record != TRecord::kNone) {
    redo_.clear();
    TEdit* last = undo_.empty() ? nullptr : &undo_.back();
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
  cursor_ = anchor_ = EndOf(from, text);
  preferredX_ = -1;
  Changed();
}

void TMemo::ReplaceSelection(const QString& text, TRecord record) {
  ReplaceRange(SelectionStart(), SelectionEnd(), text, record);
  EnsureCursorVisible();
}

void TMemo::ReplaceText(TPosition from, TPosition to, const QString& text) {
  ReplaceRange(std::min(from, to), std::max(from, to), text, TRecord::kUndoable);
  EnsureCursorVisible();
}

void TMemo::insertPlainText(const QString& text) {
  ReplaceSelection(text, TRecord::kTyping);
}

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

// Takes the last step of one history, reverses or repeats it, and gives it to the other.
void TMemo::Step(std::vector<TEdit>& from, std::vector<TEdit>& to, bool reverse) {
  if (from.empty()) return;
  TEdit edit = std::move(from.back());
  from.pop_back();
  ApplyEdit(edit, reverse);
  to.push_back(std::move(edit));
}

void TMemo::undo() {
  Step(undo_, redo_, true);
}

void TMemo::redo() {
  Step(redo_, undo_, false);
}

// ---- Caret and selection ----------------------------------------------------------------

void TMemo::SetCursorPosition(TPosition position, bool keepAnchor) {
  position.line = std::clamp(position.line, 0, lines_.Count() - 1);
  position.column = std::clamp(position.column, 0, Shape(position.line)->Length());
  cursor_ = position;
  if (!keepAnchor) anchor_ = position;
  preferredX_ = -1;
  typingOpen_ = false;
  RestartBlink();
  viewport()->update();
  NotifyCursor();
}

QString TMemo::SelectedText() const {
  return TextBetween(SelectionStart(), SelectionEnd());
}

void TMemo::selectAll() {
  anchor_ = TPosition{};
  const int last = lines_.Count() - 1;
  cursor_ = TPosition{last, Shape(last)->Length()};
  typingOpen_ = false;
  viewport()->update();
  NotifyCursor();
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

}  // namespace fendrel
