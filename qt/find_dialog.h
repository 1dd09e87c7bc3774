// The view's Find dialog on Qt, modeless, as Notepad's: the text to find, "Match whole word only",
// "Match case", the direction, Find Next and Cancel. Not finding anything is said in the dialog,
// with a beep.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "editor/search.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace fendrel {

class TFindDialog : public QDialog {
 public:
  // find runs one search and says whether it found a match.
  using TFind = std::function<bool(const std::u16string& needle, const TSearchOptions& options)>;
  TFindDialog(QWidget* owner, TFind find);

  // Shows the dialog with text as its search when given, and selects it for typing over.
  void Open(const QString& text);
  // F3 and Shift+F3: the last search again, forward or backward; false when there was none.
  bool FindAgain(bool backward);

  QLineEdit* What() const { return what_; }

 private:
  void FindNext();
  bool Run(bool backward);

  TFind find_;
  QLineEdit* what_;
  QCheckBox* matchCase_;
  QCheckBox* wholeWord_;
  QRadioButton* up_;
  QLabel* status_;
};

}  // namespace fendrel
