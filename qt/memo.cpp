/*
 * Carries calls both ways between the text model and Qt. The public methods convert Qt types and
 * pass the work to editor_, while the host overrides let the model measure text, repaint, set the
 * scroll bars, reach the clipboard and run timers. Both ways depend on metrics_ following the
 * widget's font, and edits and caret moves are passed on to QAccessible as offsets into the text.
 */
#include "qt/memo.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>

#include "qt/memo_accessible.h"
#include "qt/qt_text_layout.h"
#include "qt/span_mime_data.h"

namespace fendrel {

// metrics_ is declared before editor_, so it is ready if the model measures through the host
// reference; members declared after editor_ are not yet built at that point.
TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent), metrics_(font()), editor_(*this) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  verticalScrollBar()->setSingleStep(1);
  FontChanged();
  // The static initialiser runs once per process, so a second memo does not install the factory
  // again.
  static const bool accessible = (QAccessible::installFactory(MemoAccessibleFactory), true);
  (void)accessible;
}

// The pointer is a QPointer: it reads null once the clipboard has deleted the data, and then there
// is nothing to tell.
TMemo::~TMemo() {
  // The clipboard may still hold the selection, and ask for it after the text is gone (a
  // clipboard manager, at the program's end).
  if (offeredSelection_) offeredSelection_->Forget();
}

QString TMemo::toPlainText() const {
  return QString::fromStdString(editor_.Text());
}

void TMemo::setPlainText(const QString& text) {
  editor_.SetText(text.toStdString());
}

QString TMemo::LineText(int line) const {
  return ToQString(editor_.LineText(line));
}

QString TMemo::SelectedText() const {
  return ToQString(editor_.SelectedText());
}

QRect TMemo::CharacterRect(TPosition position) const {
  const TRect r = editor_.CharacterRect(position);
  return QRect(r.x, r.y, r.width, r.height);
}

TPosition TMemo::PositionAt(QPoint point) const {
  return editor_.PositionAt(point.x(), point.y());
}

void TMemo::FontChanged() {
  // The metrics are renewed before the model hears of the change, because it measures through
  // Advance. The scroll step is two average characters, at least one pixel: an average of 7.3
  // gives 14.6, rounded to 15.
  metrics_ = QFontMetricsF(font());
  horizontalScrollBar()->setSingleStep(std::max(1, qRound(metrics_.averageCharWidth() * 2)));
  editor_.FontChanged();
}

// ---- What the model asks of Qt ----------------------------------------------------------

std::unique_ptr<TTextLayout> TMemo::Layout(std::u16string_view text) const {
  return std::make_unique<TQtTextLayout>(text, font());
}

double TMemo::Advance(char32_t c) const {
  // A QChar holds one UTF-16 unit, so a character such as U+1F600 is measured as a string of two.
  if (c >= 0x10000) return metrics_.horizontalAdvance(QString::fromUcs4(&c, 1));
  return metrics_.horizontalAdvance(QChar(static_cast<char16_t>(c)));
}

int TMemo::LineHeight() const {
  return QFontMetrics(font()).lineSpacing();
}

void TMemo::Repaint() {
  viewport()->update();
}

void TMemo::SetScrollBars(const TScrollBar& vertical, const TScrollBar& horizontal) {
  settingScrollBars_ = true;
  QScrollBar* v = verticalScrollBar();
  // The range goes in before the value, since a QScrollBar clamps its value to the range: 500 set
  // under an old maximum of 100 would stay at 100.
  v->setRange(0, vertical.maximum);
  v->setPageStep(vertical.page);
  v->setValue(vertical.value);
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, horizontal.maximum);
  h->setPageStep(horizontal.page);
  h->setValue(horizontal.value);
  settingScrollBars_ = false;
}

void TMemo::PostDeferred() {
  // Queued, the work runs from the event loop after the present call has returned. With this as
  // the context object, Qt drops the call if the memo is destroyed first.
  QMetaObject::invokeMethod(
      this, [this] { editor_.RunDeferred(); }, Qt::QueuedConnection);
}

std::u16string TMemo::ClipboardText() const {
  return ToUtf16(QGuiApplication::clipboard()->text());
}

void TMemo::SetClipboardText(const TTextSpan& text) {
  // UTF-8, as the lines are kept and as X11 programs take it: one buffer the size of the
  // text, which the clipboard keeps.
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/plain"), Utf8Of(text));
  // The clipboard takes ownership of data.
  QGuiApplication::clipboard()->setMimeData(data);
}

void TMemo::OfferSelection(const TTextSpan& selection) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->supportsSelection()) return;
  auto* data = new TSpanMimeData(selection);
  clipboard->setMimeData(data, QClipboard::Selection);
  offeredSelection_ = data;
}

void TMemo::StartTimer(TEditorTimer timer, int milliseconds) {
  (timer == TEditorTimer::kCaretBlink ? blink_ : autoScroll_).start(milliseconds, this);
}

void TMemo::StopTimer(TEditorTimer timer) {
  (timer == TEditorTimer::kCaretBlink ? blink_ : autoScroll_).stop();
}

int TMemo::CaretBlinkTime() const {
  // Qt's flash time is a whole on and off cycle, so half is one phase: 1000 gives 500. Zero or a
  // negative time gives 0.
  return std::max(0, QApplication::cursorFlashTime() / 2);
}

bool TMemo::WantsChangeNotices() const {
  return QAccessible::isActive();
}

void TMemo::TextChanged(int offset, std::u16string_view removed, std::u16string_view inserted) {
  QAccessibleTextUpdateEvent event(this, offset, ToQString(removed), ToQString(inserted));
  QAccessible::updateAccessibility(&event);
}

// A selection made, changed or cleared is told as such; then, always, where the caret is now,
// which is what a reader speaks from (a selection's own event carries its end, not the caret).
void TMemo::CaretMoved() {
  const bool selection = editor_.HasSelection();
  // Clearing a selection sends one event with -1 for both ends; later moves without a selection
  // skip this block, as hadSelection_ is false by then.
  if (selection || hadSelection_) {
    QAccessibleTextSelectionEvent event(this,
                                        selection ? editor_.OffsetOf(editor_.SelectionStart()) : -1,
                                        selection ? editor_.OffsetOf(editor_.SelectionEnd()) : -1);
    event.setCursorPosition(editor_.OffsetOf(editor_.Caret()));
    QAccessible::updateAccessibility(&event);
  }
  hadSelection_ = selection;
  QAccessibleTextCursorEvent event(this, editor_.OffsetOf(editor_.Caret()));
  QAccessible::updateAccessibility(&event);
}

}  // namespace fendrel
