/*
 * Presents the memo's text as a list of lines and moves it to and from files, keeping the settings
 * found on loading for the next save.
 */
#include "qt/memo_lines.h"

#include "qt/memo.h"

namespace fendrel {

int TMemoLines::Count() const {
  const int stored = memo_.LineCount();
  // The empty line after a final line break isn't counted: "a\n" is stored as two lines and counts
  // as one.
  return memo_.LineText(stored - 1).isEmpty() ? stored - 1 : stored;
}

void TMemoLines::Add(std::string_view utf8Line) {
  memo_.AddLine(utf8Line);
}

QString TMemoLines::Text() const {
  return memo_.toPlainText();
}

void TMemoLines::LoadFromFile(const std::string& utf8Name) {
  TLoadedText loaded = LoadTextFile(utf8Name);
  memo_.SetUtf8Text(loaded.text);
  settings_ = loaded.settings;
}

void TMemoLines::SaveToFile(const std::string& utf8Name) const {
  SaveTextFile(utf8Name, memo_.Utf8Text(), settings_);
}

}  // namespace fendrel
