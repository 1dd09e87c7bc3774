// The main window, uWinFendrel, on Qt: the file row, the text view, and the three commands,
// whose steps are the shell's.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "qt/memo.h"
#include "shell/file_dialog.h"
#include "shell/memo_lines.h"
#include "shell/window_port.h"

class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace Ui {
class TfmWinFendrel;
}

namespace fendrel {

class TfmWinFendrel : public QWidget, private TWindowPort {
 public:
  explicit TfmWinFendrel(QWidget* parent = nullptr);
  ~TfmWinFendrel() override;

  // The components, as the form description names them.
  QPushButton* btnList;
  QPushButton* btnSave;
  QToolButton* btnFile;
  QLineEdit* Edit1;
  QLabel* Label1;
  TMemo* Memo1;
  QStackedWidget* Notebook1;
  QFileDialog* OpenDialog1;
  QWidget* Page2;
  QFrame* Panel1;
  QFileDialog* SaveDialog1;

  void btnFileClick(QObject* Sender);
  void btnListClick(QObject* Sender);
  void btnSaveClick(QObject* Sender);
  void LoadZipFileList() override;
  void SaveZipFileList() override;

  TMemoLines& MemoLines() { return *memoLines_; }

 private:
  // TWindowPort
  std::string PathText() const override;
  void SetPathText(const std::string& utf8) override;
  TMemoLines& ViewLines() override { return *memoLines_; }
  void SwitchView(bool on) override;
  void SwitchCommands(bool on) override;
  std::optional<std::string> RunFileDialog(const TFileDialog& dialog) override;

  void BuildFromControlTable();

  std::unique_ptr<Ui::TfmWinFendrel> ui_;
  std::unique_ptr<TMemoLines> memoLines_;
  TFileDialog openDialog_ = TFileDialog::OpenDialog1();
  TFileDialog saveDialog_ = TFileDialog::SaveDialog1();
};

// The one window.
extern TfmWinFendrel* fmWinFendrel;

}  // namespace fendrel
