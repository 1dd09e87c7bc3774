#include "shell/window_commands.h"

#include "platform/file_checks.h"
#include "platform/file_names.h"
#include "shell/listing.h"

namespace fendrel {
namespace {

// The listing's lines, one append each, into the view.
class TViewLines : public TListingLines {
 public:
  explicit TViewLines(TMemoLines& lines) : lines_(lines) {}

 protected:
  bool Line(std::string_view line) override {
    lines_.Add(line);
    return true;
  }

 private:
  TMemoLines& lines_;
};

}  // namespace

TWindowCommands::TWindowCommands() = default;
TWindowCommands::~TWindowCommands() = default;

void TWindowCommands::AttachView(TEditor& view) {
  lines_ = std::make_unique<TMemoLines>(view);
}

std::optional<std::string> TWindowCommands::Run(TFileDialog& dialog) {
  std::optional<std::string> chosen = RunFileDialog(dialog);
  if (chosen) dialog.Returned(*chosen);
  return chosen;
}

void TWindowCommands::ChooseFile() {
  if (const std::optional<std::string> chosen = Run(openDialog_)) {
    lines_->Clear();
    SetPathText(*chosen);
    SwitchCommands(true);
    SwitchView(true);
  } else {
    SwitchCommands(false);
    SwitchView(false);
  }
}

void TWindowCommands::OpenPath(const std::string& path) {
  openDialog_.Returned(path);
  lines_->Clear();
  SetPathText(path);
  SwitchCommands(true);
  SwitchView(true);
  ListFile();
}

void TWindowCommands::ListFile() {
  const std::string path = PathText();
  if (!FileExists(path)) return;
  CheckOpenClose(path);
  LoadZipFileList();
}

void TWindowCommands::LoadZipFileList() {
  const std::string path = PathText();
  if (ExtractFileExt(path) != ".zip") {
    lines_->LoadFromFile(path);
  } else {
    TViewLines view(*lines_);
    ListArchive(path, view);
  }
  SwitchView(true);
}

void TWindowCommands::SaveFileAs() {
  if (!Run(saveDialog_)) return;
  SaveZipFileList();
}

void TWindowCommands::SaveZipFileList() {
  if (lines_->Count() == 0) LoadZipFileList();
  lines_->SaveToFile(saveDialog_.FileName());
  SwitchView(true);
}

}  // namespace fendrel
