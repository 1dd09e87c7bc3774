#include "app/memo_lines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace fendrel {

int TMemoLines::Count() const {
  const QTextDocument& doc = *memo_.document();
  const bool lastIsEmpty = doc.lastBlock().length() <= 1;  // the length counts the separator
  return doc.blockCount() - (lastIsEmpty ? 1 : 0);
}

void TMemoLines::AppendLines(const QString& lines) {
  QTextDocument& doc = *memo_.document();
  const bool endsWithBreak = doc.lastBlock().length() <= 1;
  if (doc.isEmpty()) {
    memo_.setPlainText(lines);  // the same text, without going through the edit machinery
    return;
  }
  // A listing is no typing to take back; keeping it for undo would copy it whole.
  const bool undo = doc.isUndoRedoEnabled();
  doc.setUndoRedoEnabled(false);
  QTextCursor cursor(&doc);
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(endsWithBreak ? lines : QLatin1Char('\n') + lines);
  doc.setUndoRedoEnabled(undo);
}

QString TMemoLines::Text() const {
  // The raw text keeps the user's characters as they are (no-break spaces included); only the
  // block separators need turning into line breaks.
  QString text = memo_.document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

void TMemoLines::LoadFromFile(const std::string& utf8Name) {
  TLoadedText loaded = LoadTextFile(utf8Name);
  QString text = QString::fromStdString(loaded.text);
  loaded.text = std::string();
  memo_.setPlainText(text);
  settings_ = loaded.settings;
}

void TMemoLines::SaveToFile(const std::string& utf8Name) const {
  SaveTextFile(utf8Name, Text().toStdString(), settings_);
}

}  // namespace fendrel
