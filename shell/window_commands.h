// The command side of the main window, the same over every toolkit: the two file dialogs'
// settings, the view's lines, and the steps of "...", List and Save TXT, two of them under the
// window's own method names (LoadZipFileList, SaveZipFileList). Each window derives from it,
// calls the steps from its click handlers, and implements the hooks below for its toolkit.
// Failures are exceptions, shown by the window's error dialog; nothing here catches them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/context_menu.h"
#include "net/archive_path.h"
#include "shell/file_dialog.h"
#include "shell/listing_alongside.h"
#include "shell/memo_lines.h"

namespace fendrel {

class TEditor;
struct TTransfer;

class TWindowCommands {
 public:
  TWindowCommands();
  virtual ~TWindowCommands();
  TWindowCommands(const TWindowCommands&) = delete;
  TWindowCommands& operator=(const TWindowCommands&) = delete;

  // "...": choose a file; the view is cleared and the commands switched on, or all switched
  // off when the dialog is cancelled.
  void ChooseFile();
  // List: the existence test (nothing happens when it fails), the open-and-close check, then
  // LoadZipFileList.
  void ListFile();
  // The archive's listing appended to the view, or a file that is not a ".zip" loaded as text
  // in place of the view's; the view is switched on.
  void LoadZipFileList();
  // "Open with" and a file dropped on the window: the path taken as a confirmed choice, then
  // List at once. A missing file does nothing, as List does.
  void OpenPath(const std::string& path);
  // The path box's text entered (Enter) or pasted in: a web address there is a confirmed
  // choice, as "..." gives a file, which switches List on and lists it; web addresses have no
  // dialog to pick them in. A local path keeps the machine: entered, it lists once List is on.
  void PathEntered(bool listOn);
  void PathPasted();
  // Whether an edit of the path box from before to after brought a whole web address in at once
  // (a paste, a drop of text), where keys bring one character each and a completion a name.
  static bool BringsAnAddress(std::string_view before, std::string_view after);
  // Save TXT: the save dialog, then SaveZipFileList.
  void SaveFileAs();
  // An empty view is filled first; the view's lines are written to the file the save dialog
  // returned.
  void SaveZipFileList();

  // The view's context menu offers, for an archive just listed whose names are in a legacy code
  // page, the code page to read them in: "Automatic", then the candidates by language and
  // number ("Japanese (932)"). None for any other archive or for text.
  struct TCodePageItem {
    int setting;  // 0 for automatic
    std::string caption;
    bool chosen;
  };
  std::vector<TCodePageItem> CodePageItems() const;
  // Lists the archive just listed again, its lines in place of the ones it gave, its names read
  // in that code page (0: chosen from the names). Nothing is remembered for the next List.
  void ListInCodePage(int setting);
  // The same as the view's context menu shows it: a submenu, empty when there is no choice.
  TMenuChoices CodePageMenu();
  // Whether List reads the archives that stored entries hold ("Listed") or not (the default);
  // the choice holds for every List after it, and lists the archive just listed again, its
  // lines in place of the ones it gave. An inner archive that cannot be read is named by the
  // error dialog once the rest is listed.
  void ListNested(TNesting nesting);
  TNesting Nesting() const { return nesting_; }
  TMenuChoices NestingMenu();
  // The view's context menu's submenus, in order: inner archives, then the code page of names.
  std::vector<TMenuChoices> MenuChoices();

  TMemoLines& MemoLines() { return *lines_; }
  TFileDialog& OpenDialogSettings() { return openDialog_; }
  TFileDialog& SaveDialogSettings() { return saveDialog_; }

 protected:
  // The window's view, once the window has made it.
  void AttachView(TEditor& view);

  // The text of Edit1, as UTF-8, read afresh each time.
  virtual std::string PathText() const = 0;
  virtual void SetPathText(const std::string& utf8) = 0;
  // The text view and its container, as one.
  virtual void SwitchView(bool on) = 0;
  // btnList, then btnSave.
  virtual void SwitchCommands(bool on) = 0;
  // Runs the dialog modally: the full path of the file chosen, or nothing when cancelled.
  virtual std::optional<std::string> RunFileDialog(const TFileDialog& dialog) = 0;
  // While an archive on a web server is read: the window's progress and Cancel, shown over
  // the window once the reading has taken half a second. None: the window just waits.
  virtual std::unique_ptr<TListingWait> RemoteWait(const TTransfer& /*transfer*/,
                                                   const std::string& /*shown*/) {
    return nullptr;
  }

 private:
  std::optional<std::string> Run(TFileDialog& dialog);
  // The path box's text. An address's user name and password are taken out of the box, which
  // shows the address without them, and kept for it while the box shows that.
  TArchivePath TakePathText();

  TFileDialog openDialog_ = TFileDialog::OpenDialog1();
  TFileDialog saveDialog_ = TFileDialog::SaveDialog1();
  // The archive's lines appended, or in place of the view's lines from replaceFrom on.
  void ListArchiveAt(const TArchivePath& archive, int setting, int replaceFrom);

  std::unique_ptr<TMemoLines> lines_;
  // The archive just listed: its path, the view's line its listing began on, whether its names
  // were in a legacy code page, and how they were read.
  struct TListed {
    TArchivePath path;
    int firstLine = 0;
    bool legacyNames = false;
    int setting = 0;
  };
  std::optional<TListed> listed_;
  TNesting nesting_ = TNesting::kNone;
  struct THiddenUserInfo {
    std::string shown;
    std::string typed;
  };
  std::optional<THiddenUserInfo> hiddenUserInfo_;
};

}  // namespace fendrel
