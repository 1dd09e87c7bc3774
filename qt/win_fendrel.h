// The main window, uWinFendrel: the file row, the text view, and the three commands.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <string>

#include "qt/memo.h"
#include "qt/memo_lines.h"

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

class TfmWinFendrel : public QWidget {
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
  void LoadZipFileList();
  void SaveZipFileList();

  TMemoLines& MemoLines() { return memoLines_; }

 private:
  void ScaleFromDesign();
  void SwitchViewOn();
  void SwitchViewOff();
  std::string Path() const;

  std::unique_ptr<Ui::TfmWinFendrel> ui_;
  QString saveFileName_ = QStringLiteral("*.txt");  // SaveDialog1's file name
  TMemoLines memoLines_;
};

// The one window.
extern TfmWinFendrel* fmWinFendrel;

}  // namespace fendrel
