// The main window, uWinFendrel, on Qt: the file row, the text view, and the three commands,
// whose steps are the shell's (TWindowCommands).
#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "qt/find_dialog.h"
#include "qt/memo.h"
#include "shell/window_commands.h"

class QDragEnterEvent;
class QDropEvent;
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

class TfmWinFendrel : public QWidget, public TWindowCommands {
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

  // Ctrl+F: the Find dialog, with the selection as its search when it is on one line.
  void ShowFind();
  // F3 and Shift+F3: the last search again (the dialog when there was none).
  void FindAgain(bool backward);
  TFindDialog* FindDialog() const { return findDialog_; }

 protected:
  // A local file dropped on the window is opened as "Open with" opens it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  // The first time, the window moves in just far enough to lie whole on the screen's work
  // area: only then does its frame have a size.
  void showEvent(QShowEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The commands' hooks.
  std::string PathText() const override;
  void SetPathText(const std::string& utf8) override;
  void SwitchView(bool on) override;
  void SwitchCommands(bool on) override;
  std::optional<std::string> RunFileDialog(const TFileDialog& dialog) override;
  std::unique_ptr<TListingWait> RemoteWait(const TTransfer& transfer,
                                           const std::string& shown) override;

  void BuildFromControlTable();

  std::unique_ptr<Ui::TfmWinFendrel> ui_;
  TFindDialog* findDialog_ = nullptr;
  // Moves the Find dialog off the match it has just selected, where it covers it.
  void KeepFindAwayFromMatch();
  // The path box's text now, and before its last change.
  QString text_;
  QString textBefore_;
  bool placed_ = false;
};

// The one window.
extern TfmWinFendrel* fmWinFendrel;

}  // namespace fendrel
