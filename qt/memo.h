// The multi-line text view: no word wrap, scroll bars when needed, and the user can select,
// copy, scroll and edit. Only the lines in sight are laid out and drawn, so a view of a
// million lines fills and scrolls as fast as one of a hundred.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFontMetricsF>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qt/line_shape.h"
#include "editor/line_store.h"

namespace fendrel {

class TMemo : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // A place in the text: a line, and a column counted in UTF-16 code units.
  struct TPosition {
    int line = 0;
    int column = 0;
    friend bool operator==(const TPosition&, const TPosition&) = default;
    friend auto operator<=>(const TPosition&, const TPosition&) = default;
  };

  explicit TMemo(QWidget* parent = nullptr);
  ~TMemo() override;

  // The text, "\n" between lines.
  QString toPlainText() const;
  std::string Utf8Text() const { return lines_.Text(); }
  // Replaces the text; the caret goes to the start and nothing is left to undo.
  void setPlainText(const QString& text);
  void SetUtf8Text(std::string_view text);
  void clear() { SetUtf8Text({}); }
  // Adds a line after the last one: a line break first when the text does not end with one,
  // and a line break after it. The caret and the scroll position stay where they are.
  void AddLine(std::string_view utf8Line);

  // Lines as stored: at least one, and a text ending in a line break ends with an empty line.
  int LineCount() const { return lines_.Count(); }
  QString LineText(int line) const;

  TPosition CursorPosition() const { return cursor_; }
  TPosition Anchor() const { return anchor_; }  // the selection's other end
  void SetCursorPosition(TPosition position, bool keepAnchor = false);
  bool HasSelection() const { return anchor_ != cursor_; }
  QString SelectedText() const;
  // The text between two places, "\n" for each line break.
  QString TextBetween(TPosition from, TPosition to) const;
  int FirstVisibleLine() const;

  // The text as one run of UTF-16 code units with one unit per line break, as assistive
  // technology counts it.
  int CharacterCount() const;
  int OffsetOf(TPosition position) const;
  TPosition PositionOf(int offset) const;
  // Where the character at position is drawn, in the view's coordinates.
  QRect CharacterRect(TPosition position) const;
  // The point in the view's coordinates as a place in the text.
  TPosition PositionAt(QPoint viewportPoint) const;
  // Replaces the text between from and to as one step to undo.
  void ReplaceText(TPosition from, TPosition to, const QString& text);
  void ScrollToLine(int line);

  bool isReadOnly() const { return false; }
  bool isUndoAvailable() const { return !undo_.empty(); }
  bool isRedoAvailable() const { return !redo_.empty(); }

 public slots:
  void selectAll();
  void copy() const;
  void cut();
  void paste();
  void undo();
  void redo();
  // Types text in place of the selection, as the keyboard does.
  void insertPlainText(const QString& text);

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
  static constexpr int kMargin = 4;  // around the text, inside the frame
  static constexpr int kCursorWidth = 1;

  // One edit: at start, removed was replaced by inserted.
  struct TEdit {
    TPosition start;
    QString removed;
    QString inserted;
  };
  enum class TRecord { kNone, kUndoable, kTyping };

  int Measure(std::string_view utf8) const;
  qreal QuickWidth(QStringView text) const;
  qreal Advance(char32_t codePoint) const;
  void FontChanged();

  // Lines laid out lately are kept until the text or the font changes.
  std::shared_ptr<const TLineShape> Shape(int line) const;
  int LineHeight() const;
  int LeftMargin() const;
  QRect CursorRect() const;
  void NotifyCursor() const;

  TPosition SelectionStart() const { return std::min(anchor_, cursor_); }
  TPosition SelectionEnd() const { return std::max(anchor_, cursor_); }
  TPosition EndOf(TPosition start, const QString& inserted) const;
  // The one edit every change of text goes through.
  void ReplaceRange(TPosition from, TPosition to, const QString& text, TRecord record);
  void ReplaceSelection(const QString& text, TRecord record = TRecord::kUndoable);
  void ApplyEdit(const TEdit& edit, bool reverse);
  void Step(std::vector<TEdit>& from, std::vector<TEdit>& to, bool reverse);

  bool Move(QKeyEvent* event);
  TPosition Neighbour(TPosition from, int step, bool words) const;
  TPosition LineMove(TPosition from, int lines);

  void Changed();
  // The line's drawn width in place of its quick one, when wider; true when it was.
  bool TakeDrawnWidth(int line, const TLineShape& shape);
  void UpdateScrollBars();
  void EnsureCursorVisible();
  void RestartBlink();

  QFontMetricsF metrics_;
  mutable std::vector<float> advances_;  // per BMP character, filled as characters are met
  float asciiAdvances_[128] = {};
  TLineStore lines_;  // measured with the members above
  mutable std::unordered_map<int, std::shared_ptr<const TLineShape>> shapes_;
  mutable std::uint64_t shapesGeneration_ = 0;
  mutable std::vector<int> lineStarts_;  // offsets of the lines, made when first asked for
  mutable std::uint64_t lineStartsGeneration_ = ~std::uint64_t{0};
  bool wholeTextChanged_ = false;  // to be told to assistive technology
  TPosition cursor_;
  TPosition anchor_;
  int preferredX_ = -1;  // kept while moving up and down
  std::vector<TEdit> undo_;
  std::vector<TEdit> redo_;
  bool typingOpen_ = false;  // the last undo step may still take typed characters
  bool scrollBarsDue_ = false;
  bool cursorShown_ = false;
  QBasicTimer blink_;
  QBasicTimer autoScroll_;  // while a drag selection is held outside the view
  QPoint dragPoint_;
};

}  // namespace fendrel
