/*
 * Builds a modeless search dialog and turns its fields into calls of the search function given by
 * the owner. Find Next, F3 and Shift+F3, and FindAgain all end in Run, which reads the text and
 * check boxes afresh, searches, and reports a miss in the status label with a beep. Nothing is
 * remembered apart from the widgets themselves, so the last search is whatever the text field
 * still holds.
 */
#include "qt/find_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "qt/qt_text.h"

namespace fendrel {

TFindDialog::TFindDialog(QWidget* owner, TFind find) : QDialog(owner), find_(std::move(find)) {
  setObjectName(QStringLiteral("FindDialog"));
  setWindowTitle(QStringLiteral("Find"));
  setModal(false);
  auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
  what_ = new QLineEdit(this);
  label->setBuddy(what_);
  wholeWord_ = new QCheckBox(QStringLiteral("Match &whole word only"), this);
  matchCase_ = new QCheckBox(QStringLiteral("Match &case"), this);
  auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
  // Both radio buttons have the group box as parent, which makes them exclusive: checking one
  // unchecks the other.
  up_ = new QRadioButton(QStringLiteral("&Up"), direction);
  auto* down = new QRadioButton(QStringLiteral("&Down"), direction);
  down->setChecked(true);
  auto* directions = new QHBoxLayout(direction);
  directions->addWidget(up_);
  directions->addWidget(down);
  status_ = new QLabel(this);
  auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
  QPushButton* next =
      buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::ActionRole);
  next->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  auto* grid = new QGridLayout(this);
  grid->addWidget(label, 0, 0);
  grid->addWidget(what_, 0, 1, 1, 2);
  // As the system's dialog on Windows lays them out: whole word above case, beside Direction.
  auto* checks = new QVBoxLayout();
  checks->addWidget(wholeWord_);
  checks->addWidget(matchCase_);
  grid->addLayout(checks, 1, 0, 1, 2);
  grid->addWidget(direction, 1, 2);
  grid->addWidget(status_, 2, 0, 1, 3);
  grid->addWidget(buttons, 0, 3, 3, 1);
  connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
  // Rejecting only hides the dialog. Its text and check boxes stay as they were, so FindAgain can
  // repeat the search while it is closed.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(what_, &QLineEdit::textChanged, this, [this] { status_->clear(); });
  // F3 and Shift+F3 work here as in the window.
  connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this,
          [this] { Run(false); });
  // Both shortcuts give their direction themselves; the Up and Down buttons count only for Find
  // Next.
  connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this), &QShortcut::activated, this,
          [this] { Run(true); });
}

void TFindDialog::Open(const QString& text) {
  if (!text.isEmpty()) what_->setText(text);
  // textChanged is not sent when the new text equals the old, so an earlier message has to be
  // cleared here too.
  status_->clear();
  show();
  raise();
  activateWindow();
  what_->setFocus();
  what_->selectAll();
}

bool TFindDialog::FindAgain(bool backward) {
  // The result says whether there was something to search for, not whether it was found; Run has
  // already reported a miss.
  if (what_->text().isEmpty()) return false;
  Run(backward);
  return true;
}

void TFindDialog::FindNext() {
  Run(up_->isChecked());
}

bool TFindDialog::Run(bool backward) {
  const QString needle = what_->text();
  if (needle.isEmpty()) return false;
  TSearchOptions options;
  options.matchCase = matchCase_->isChecked();
  options.wholeWord = wholeWord_->isChecked();
  options.backward = backward;
  const bool found = find_(ToUtf16(needle), options);
  status_->setText(found ? QString() : QStringLiteral("Cannot find \"%1\"").arg(needle));
  if (!found) QApplication::beep();
  return found;
}

}  // namespace fendrel
