// The main window, uWinFendrel, on Win32: built from the shell's control table at the screen's
// DPI, with the file row, the text view and the three commands, whose steps are the shell's.
#pragma once

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/window_commands.h"
#include "win32/drop_target.h"

namespace fendrel {

class TMemo;

class TfmWinFendrel : public TWindowCommands {
 public:
  static constexpr const wchar_t* kClassName = L"TfmWinFendrel";
  static void Register(HINSTANCE instance);

  explicit TfmWinFendrel(HINSTANCE instance);
  ~TfmWinFendrel() override;
  TfmWinFendrel(const TfmWinFendrel&) = delete;
  TfmWinFendrel& operator=(const TfmWinFendrel&) = delete;

  HWND Handle() const { return hwnd_; }
  // What OLE drops on (null where the thread has no OLE).
  IDropTarget* DropTarget() const { return dropTarget_; }
  int PixelsPerInch() const { return ppi_; }

  // The components, as the form description names them.
  HWND btnList = nullptr;
  HWND btnSave = nullptr;
  HWND btnFile = nullptr;
  HWND Edit1 = nullptr;
  HWND Label1 = nullptr;
  HWND Memo1 = nullptr;
  HWND Notebook1 = nullptr;
  HWND Page2 = nullptr;
  HWND Panel1 = nullptr;
  // The common dialogs are made anew each time they run; these are their settings.
  TFileDialog& OpenDialog1 = OpenDialogSettings();
  TFileDialog& SaveDialog1 = SaveDialogSettings();

  void btnFileClick(HWND Sender);
  void btnListClick(HWND Sender);
  void btnSaveClick(HWND Sender);

  // Ctrl+F, F3, Shift+F3 and Ctrl+O for the whole window, and the keys of the modeless Find
  // dialog: the message loop hands every message here first. True when it was taken.
  bool PreTranslateMessage(MSG* message);
  // Ctrl+F: the system's Find dialog, with the selection as its search when on one line.
  void ShowFind();
  // F3 and Shift+F3: the last search again (the dialog when there was none).
  void FindAgain(bool backward);
  HWND FindDialog() const { return findDialog_; }
  // "Open with": the path given to the program, opened once the message loop runs, so that a
  // bad archive's error dialog comes as from a click.
  void OpenWhenShown(std::wstring path);

  TMemo& MemoView() { return *memo_; }

 private:
  template <class Owner>
  friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void BuildFromControlTable(HINSTANCE instance);
  void Arrange();

  // The commands' hooks.
  std::string PathText() const override;
  void SetPathText(const std::string& utf8) override;
  void SwitchView(bool on) override;
  void SwitchCommands(bool on) override;
  std::optional<std::string> RunFileDialog(const TFileDialog& dialog) override;
  std::unique_ptr<TListingWait> RemoteWait(const TTransfer& transfer,
                                           const std::string& shown) override;

  HWND hwnd_ = nullptr;
  int ppi_ = 96;
  HFONT font_ = nullptr;
  TDropTarget* dropTarget_ = nullptr;  // registered with OLE where the thread has it
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  HWND focusBeforeDeactivation_ = nullptr;
  // The path box's text after its last change, and whether the window is setting it.
  std::string pathText_;
  bool settingPath_ = false;
  // focus: the control that had the focus before a switch.
  void PassFocusOn(HWND focus);
  void Find(bool backward);
  void OnFindMessage(const FINDREPLACEW& request);
  static UINT FindMessage();
  void OpenDropped(HDROP drop);
  // A file or a web address dropped on the window.
  void OpenDroppedPath(const std::wstring& path);

  std::unique_ptr<TMemo> memo_;
  HACCEL accelerators_ = nullptr;
  HWND findDialog_ = nullptr;
  FINDREPLACEW findRequest_{};
  wchar_t findWhat_[256] = {};
  DWORD findFlags_ = FR_DOWN;  // the dialog's last choices: Match case, the direction
  std::wstring openWhenShown_;
  std::map<std::string, HWND> controls_;  // by the table's names, the window's own among them
};

// The one window.
extern TfmWinFendrel* fmWinFendrel;

}  // namespace fendrel
