/*
 * Carries out the commands on a window known only through its port. ListFile and SaveFile do their
 * checking or asking first, then go through the window's own LoadZipFileList and SaveZipFileList,
 * which lead back to FillView and WriteView. The view's lines are the state they share: ChooseFile
 * empties them, FillView fills them and WriteView saves them.
 */
#include "shell/commands.h"

#include <memory>

#include "platform/file_checks.h"
#include "platform/file_names.h"
#include "shell/file_dialog.h"
#include "shell/listing.h"
#include "shell/memo_lines.h"
#include "shell/window_port.h"
#include "zip/unzipper.h"

namespace fendrel {
namespace {

std::optional<std::string> Run(TWindowPort& window, TFileDialog& dialog) {
  std::optional<std::string> chosen = window.RunFileDialog(dialog);
  // The dialog has to keep the path, because WriteView later takes the file name from it and not
  // from this result.
  if (chosen) dialog.Returned(*chosen);
  return chosen;
}

}  // namespace

void ChooseFile(TWindowPort& window, TFileDialog& openDialog) {
  if (const std::optional<std::string> chosen = Run(window, openDialog)) {
    window.ViewLines().Clear();
    window.SetPathText(*chosen);
    window.SwitchCommands(true);
    window.SwitchView(true);
  } else {
    // Cancelling leaves the path and the view's lines as they were.
    window.SwitchCommands(false);
    window.SwitchView(false);
  }
}

void ListFile(TWindowPort& window) {
  const std::string path = window.PathText();
  if (!FileExists(path)) return;
  CheckOpenClose(path);
  window.LoadZipFileList();
}

void FillView(TWindowPort& window) {
  const std::string path = window.PathText();
  TMemoLines& lines = window.ViewLines();
  if (ExtractFileExt(path) != ".zip") {
    lines.LoadFromFile(path);
  } else {
    auto reader = std::make_unique<TUnZipper>();
    reader->SetFileName(path);
    // The archive is examined before the first line is added, so a failure here leaves the view
    // unchanged.
    reader->Examine();
    const TFullZipFileEntries& entries = reader->Entries();
    const int count = entries.Count();
    std::string line;
    for (int i = 0; i < count; ++i) {
      line.clear();
      AppendListingLine(line, reader->FileName(), entries[i].ArchiveFileName());
      lines.Add(line);
    }
    lines.Add(TotalLine(count));
    reader.reset();
  }
  window.SwitchView(true);
}

void SaveFile(TWindowPort& window, TFileDialog& saveDialog) {
  if (!Run(window, saveDialog)) return;
  window.SaveZipFileList();
}

void WriteView(TWindowPort& window, const TFileDialog& saveDialog) {
  TMemoLines& lines = window.ViewLines();
  // Lines already in the view are saved as they stand, even when the path has changed since.
  if (lines.Count() == 0) window.LoadZipFileList();
  lines.SaveToFile(saveDialog.FileName());
  window.SwitchView(true);
}

}  // namespace fendrel
