// The multi-line text view on Qt: no word wrap, scroll bars when needed, and the user can select,
// copy, scroll and edit. The text and everything done to it is the model's (editor/); this
// class lays out and draws in Qt's font, maps Qt's events onto the model's commands and carries
// out the model's requests (scroll bars, clipboard, timers, assistive technology).
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFontMetricsF>
#include <QPointer>
#include <QString>
#include <functional>
#include <string_view>
#include <vector>

#include "editor/context_menu.h"
#include "editor/editor.h"
#include "qt/qt_text.h"

namespace fendrel {

class TSpanMimeData;

class TMemo : public QAbstractScrollArea, private TEditorHost {
  Q_OBJECT

 public:
  explicit TMemo(QWidget* parent = nullptr);
  ~TMemo() override;

  TEditor& Editor() { return editor_; }
  const TEditor& Editor() const { return editor_; }
  // What the window adds to the context menu, asked for each time the menu opens.
  // The window's submenus, after the table's items and a separator.
  void SetMenuChoices(std::function<std::vector<TMenuChoices>()> choices) {
    menuChoices_ = std::move(choices);
  }

  // The text, "\n" between lines.
  QString toPlainText() const;
  void setPlainText(const QString& text);
  void clear() { editor_.SetText({}); }
  QString LineText(int line) const;
  QString SelectedText() const;
  bool isReadOnly() const { return false; }

  // Where the character at position is drawn, in the view's coordinates.
  QRect CharacterRect(TPosition position) const;
  // The point in the view's coordinates as a place in the text.
  TPosition PositionAt(QPoint viewportPoint) const;

 public slots:
  void selectAll() { editor_.SelectAll(); }
  void copy() const { editor_.Copy(); }
  void cut() { editor_.Cut(); }
  void paste() { editor_.Paste(); }
  void undo() { editor_.Undo(); }
  void redo() { editor_.Redo(); }

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  // TEditorHost (memo.cpp)
  std::unique_ptr<TTextLayout> Layout(std::u16string_view text) const override;
  double Advance(char32_t c) const override;
  int LineHeight() const override;
  void Repaint() override;
  void SetScrollBars(const TScrollBar& vertical, const TScrollBar& horizontal) override;
  void PostDeferred() override;
  std::u16string ClipboardText() const override;
  void SetClipboardText(const TTextSpan& text) override;
  void OfferSelection(const TTextSpan& selection) override;
  void StartTimer(TEditorTimer timer, int milliseconds) override;
  void StopTimer(TEditorTimer timer) override;
  int CaretBlinkTime() const override;
  bool WantsChangeNotices() const override;
  void TextChanged(int offset, std::u16string_view removed, std::u16string_view inserted) override;
  void CaretMoved() override;

  // The movement keys; true when the event was one.
  bool Move(QKeyEvent* event);
  void FontChanged();

  QFontMetricsF metrics_;
  TEditor editor_;
  std::function<std::vector<TMenuChoices>()> menuChoices_;
  bool settingScrollBars_ = false;  // the model sets them: their changes are not the user's
  QBasicTimer blink_;
  QBasicTimer autoScroll_;
  bool hadSelection_ = false;  // when the caret last moved, for the event of a cleared one
  // The primary selection last offered, while the clipboard keeps it.
  QPointer<TSpanMimeData> offeredSelection_;
};

}  // namespace fendrel
