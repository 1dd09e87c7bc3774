// The main window, uWinFendrel, on Win32: built from the shell's control table at the screen's
// DPI, with the file row, the text view and the three commands, whose steps are the shell's.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/file_dialog.h"
#include "shell/memo_lines.h"
#include "shell/window_port.h"

namespace fendrel {

class TMemoView;

class TfmWinFendrel : public TWindowPort {
 public:
  static constexpr const wchar_t* kClassName = L"TfmWinFendrel";
  static void Register(HINSTANCE instance);

  explicit TfmWinFendrel(HINSTANCE instance);
  ~TfmWinFendrel() override;
  TfmWinFendrel(const TfmWinFendrel&) = delete;
  TfmWinFendrel& operator=(const TfmWinFendrel&) = delete;

  HWND Handle() const { return hwnd_; }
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
  TFileDialog OpenDialog1 = TFileDialog::OpenDialog1();
  TFileDialog SaveDialog1 = TFileDialog::SaveDialog1();

  void btnFileClick(HWND Sender);
  void btnListClick(HWND Sender);
  void btnSaveClick(HWND Sender);
  void LoadZipFileList() override;
  void SaveZipFileList() override;

  TMemoView& MemoView() { return *memo_; }
  TMemoLines& MemoLines() { return *memoLines_; }

 private:
  template <class Owner>
  friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void BuildFromControlTable(HINSTANCE instance);
  void Arrange();

  // TWindowPort
  std::string PathText() const override;
  void SetPathText(const std::string& utf8) override;
  TMemoLines& ViewLines() override { return *memoLines_; }
  void SwitchView(bool on) override;
  void SwitchCommands(bool on) override;
  std::optional<std::string> RunFileDialog(const TFileDialog& dialog) override;

  HWND hwnd_ = nullptr;
  int ppi_ = 96;
  HFONT font_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  HWND focusBeforeDeactivation_ = nullptr;
  std::unique_ptr<TMemoView> memo_;
  std::unique_ptr<TMemoLines> memoLines_;
};

// The one window.
extern TfmWinFendrel* fmWinFendrel;

}  // namespace fendrel
