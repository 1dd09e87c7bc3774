// What the commands need of a window: the path box, the view's lines, switching the controls
// on and off, and running a file dialog. Each window implements it over its own toolkit.
#pragma once

#include <optional>
#include <string>

namespace fendrel {

class TFileDialog;
class TMemoLines;

class TWindowPort {
 public:
  virtual ~TWindowPort() = default;

  // The text of Edit1, as UTF-8, read afresh each time.
  virtual std::string PathText() const = 0;
  virtual void SetPathText(const std::string& utf8) = 0;
  virtual TMemoLines& ViewLines() = 0;
  // The text view and its container, as one.
  virtual void SwitchView(bool on) = 0;
  // btnList, then btnSave.
  virtual void SwitchCommands(bool on) = 0;
  // Runs the dialog modally: the full path of the file chosen, or nothing when cancelled.
  virtual std::optional<std::string> RunFileDialog(const TFileDialog& dialog) = 0;

  // The window's own methods, which the commands call by these names.
  virtual void LoadZipFileList() = 0;
  virtual void SaveZipFileList() = 0;
};

}  // namespace fendrel
