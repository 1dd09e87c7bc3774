// The text view's lines: counting, appending, loading from and saving to text files, and the
// encoding and byte-order mark the view is saved with.
#pragma once

#include <QString>
#include <string>

#include "platform/text_file.h"

class QPlainTextEdit;

namespace fendrel {

class TMemoLines {
 public:
  explicit TMemoLines(QPlainTextEdit& memo) : memo_(memo) {}

  // The number of lines, not counting a last line that is empty.
  int Count() const;
  // Appends lines, given each followed by "\n", after the last line; when the text does not
  // end with a line break, one is put first. All in one edit, so the view lays out once.
  void AppendLines(const QString& lines);
  // The view's text, "\n" between lines.
  QString Text() const;

  // Replaces the text by the file's and takes its encoding and mark for later saves.
  void LoadFromFile(const std::string& utf8Name);
  void SaveToFile(const std::string& utf8Name) const;

  const TTextSaveSettings& SaveSettings() const { return settings_; }

 private:
  QPlainTextEdit& memo_;
  TTextSaveSettings settings_;
};

}  // namespace fendrel
