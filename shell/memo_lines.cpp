/*
 * Passes line and text operations on to the view, and keeps the settings of the last loaded text
 * file for later saves.
 */
#include "shell/memo_lines.h"

#include "editor/editor.h"

namespace fendrel {

int TMemoLines::Count() const {
  const int stored = view_.LineCount();
  // Three stored lines whose last is empty count as 2.
  return view_.Document().Lines().LastIsEmpty() ? stored - 1 : stored;
}

void TMemoLines::Add(std::string_view utf8Line) {
  view_.AddLine(utf8Line);
}

void TMemoLines::AddInPlace(std::string_view utf8Line) {
  view_.AddLineInPlace(utf8Line);
}

void TMemoLines::AdoptBytes(TBlockArena& bytes) {
  view_.AdoptLineBytes(bytes);
}

void TMemoLines::Reserve(int count) {
  view_.ReserveLines(count);
}

void TMemoLines::Clear() {
  view_.SetText({});
}

void TMemoLines::RemoveFrom(int line) {
  if (line <= 0) return Clear();
  const int last = view_.LineCount() - 1;
  // Count() can be one past the last index, when the last line is not empty; nothing follows it to
  // remove.
  if (line > last) return;
  // The break before line stays, leaving an empty last line that Count() skips: RemoveFrom(3) on
  // five lines gives a count of 3.
  view_.ReplaceText({line, 0}, {last, static_cast<int>(view_.LineText(last).size())}, u"");
}

std::string TMemoLines::Text() const {
  return view_.Text();
}

void TMemoLines::LoadFromFile(const std::string& utf8Name) {
  TLoadedText loaded = LoadTextFile(utf8Name);
  view_.SetText(loaded.text);
  settings_ = loaded.settings;
}

void TMemoLines::SaveToFile(const std::string& utf8Name) const {
  SaveTextFile(utf8Name, view_.Text(), settings_);
}

int TMemoLines::FirstVisibleLine() const {
  return view_.FirstVisibleLine();
}

void TMemoLines::ScrollTo(int line) {
  view_.ScrollTo(line);
}

}  // namespace fendrel
