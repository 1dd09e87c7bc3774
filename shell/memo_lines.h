// The text view's lines as the commands use them: counting, adding, loading from and saving to
// text files, and the encoding and byte-order mark the view is saved with.
#pragma once

#include <string>
#include <string_view>

#include "platform/block_arena.h"
#include "platform/text_file.h"

namespace fendrel {

class TEditor;

class TMemoLines {
 public:
  explicit TMemoLines(TEditor& view) : view_(view) {}

  // The number of lines, not counting a last line that is empty.
  int Count() const;
  // Adds a line after the last one; when the text does not end with a line break, one is put
  // first.
  void Add(std::string_view utf8Line);
  // Makes room for count lines more, for a listing that knows how many it adds.
  void Reserve(int count);
  // Add for a line whose bytes stay where they are, in memory that AdoptBytes is given before it
  // is freed.
  void AddInPlace(std::string_view utf8Line);
  void AdoptBytes(TBlockArena& bytes);
  void Clear();
  // Removes the lines from line on, to the end.
  void RemoveFrom(int line);
  // The view's text, "\n" between lines.
  std::string Text() const;
  // The first line in sight, and the view scrolled to put a line first.
  int FirstVisibleLine() const;
  void ScrollTo(int line);

  // Replaces the text by the file's and takes its encoding and mark for later saves.
  void LoadFromFile(const std::string& utf8Name);
  void SaveToFile(const std::string& utf8Name) const;

  const TTextSaveSettings& SaveSettings() const { return settings_; }

 private:
  TEditor& view_;
  TTextSaveSettings settings_;
};

}  // namespace fendrel
