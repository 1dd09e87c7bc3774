// The window's commands, step by step, over any window. Each window's handlers (btnFileClick,
// btnListClick, btnSaveClick) and methods (LoadZipFileList, SaveZipFileList) call these.
// Failures are exceptions, shown by the window's error dialog; nothing here catches them.
#pragma once

namespace fendrel {

class TFileDialog;
class TWindowPort;

// "...": choose a file; the view is cleared and the commands switched on, or all switched off
// when the dialog is cancelled.
void ChooseFile(TWindowPort& window, TFileDialog& openDialog);
// List: the existence test (nothing happens when it fails), the open-and-close check, then the
// window's LoadZipFileList.
void ListFile(TWindowPort& window);
// LoadZipFileList: the archive's listing appended to the view, or a file that is not a ".zip"
// loaded as text in place of the view's; the view is switched on.
void FillView(TWindowPort& window);
// Save TXT: the save dialog, then the window's SaveZipFileList.
void SaveFile(TWindowPort& window, TFileDialog& saveDialog);
// SaveZipFileList: an empty view is filled first; the view's lines are written to the file the
// save dialog returned.
void WriteView(TWindowPort& window, const TFileDialog& saveDialog);

}  // namespace fendrel
