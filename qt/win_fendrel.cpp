#include "qt/win_fendrel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCompleter>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStringList>
#include <QToolButton>
#include <QUrl>
#include <utility>

#include "qt/exception_carrier.h"
#include "qt/qt_text.h"
#include "qt/remote_progress.h"
#include "shell/control_table.h"
#include "shell/window_place.h"
#include "ui_win_fendrel.h"

// The icon lives in a static library, whose resources must be registered by hand.
static void RegisterResources() {
  Q_INIT_RESOURCE(fendrel);
}

namespace fendrel {

TfmWinFendrel* fmWinFendrel = nullptr;

namespace {

QString Q(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// The filter pairs as the dialog's name filters. "*.*" means every file, as on Windows, where
// Qt's own matching would pass over names without a dot.
QStringList NameFilters(const TFileDialog& settings) {
  QStringList filters;
  for (const TFilterPair& pair : settings.Filters()) {
    const QString pattern = pair.pattern == "*.*" ? QStringLiteral("*") : Q(pair.pattern);
    filters << Q(pair.description) + QStringLiteral(" (") + pattern + QLatin1Char(')');
  }
  return filters;
}

// A file dialog that takes a name holding "*" or "?" as the Windows dialog does: as a pattern
// the folder's listing is filtered by, the dialog staying open. No file is ever named so.
class TPatternFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = edit ? edit->text().trimmed() : QString();
    if (!typed.contains(u'*') && !typed.contains(u'?')) {
      QFileDialog::accept();
      return;
    }
    // The listing's own filter, under the chosen type: the types list stays as it is.
    if (auto* model = findChild<QFileSystemModel*>()) {
      model->setNameFilterDisables(false);
      model->setNameFilters(typed.split(u';', Qt::SkipEmptyParts));
    }
  }
};

QFileDialog* MakeDialog(QWidget* owner, const char* name, const TFileDialog& settings) {
  auto* dialog = new TPatternFileDialog(owner, Q(settings.Title()));
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setAcceptMode(settings.Kind() == TFileDialog::TKind::kOpen ? QFileDialog::AcceptOpen
                                                                     : QFileDialog::AcceptSave);
  // Any name is returned as typed, whether the file exists or not. The save dialog keeps Qt's
  // replace question: see Decisions in README.md.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setViewMode(QFileDialog::Detail);
  dialog->setNameFilters(NameFilters(settings));
  if (!settings.FileName().empty()) dialog->selectFile(Q(settings.FileName()));
  return dialog;
}

// The main window as assistive technology sees it: a window (a frame on AT-SPI), named by its
// caption. Qt would report a plain widget, which readers take for a filler.
QAccessibleInterface* WindowAccessibleFactory(const QString& /*className*/, QObject* object) {
  if (auto* window = dynamic_cast<TfmWinFendrel*>(object))
    return new QAccessibleWidget(window, QAccessible::Window);
  return nullptr;
}

}  // namespace

TfmWinFendrel::TfmWinFendrel(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::TfmWinFendrel>()) {
  ui_->setupUi(this);
  btnList = ui_->btnList;
  btnSave = ui_->btnSave;
  btnFile = ui_->btnFile;
  Edit1 = ui_->Edit1;
  Label1 = ui_->Label1;
  Memo1 = ui_->Memo1;
  Notebook1 = ui_->Notebook1;
  Page2 = ui_->Page2;
  Panel1 = ui_->Panel1;
  OpenDialog1 = MakeDialog(this, "OpenDialog1", OpenDialogSettings());
  SaveDialog1 = MakeDialog(this, "SaveDialog1", SaveDialogSettings());
  AttachView(Memo1->Editor());
  Memo1->SetMenuChoices([this] { return MenuChoices(); });

  static const bool accessible = (QAccessible::installFactory(WindowAccessibleFactory), true);
  (void)accessible;
  // "Zip file:" names the path box for screen readers; it has no "&", so it adds no access key.
  Label1->setBuddy(Edit1);
  Memo1->setAccessibleName(QString::fromUtf8(kMemoAccessibleName));
  RegisterResources();
  setWindowIcon(QIcon(QStringLiteral(":/icons/fendrel.png")));
  BuildFromControlTable();

  findDialog_ =
      new TFindDialog(this, [this](const std::u16string& needle, const TSearchOptions& options) {
        const bool found = Memo1->Editor().Find(needle, options);
        if (found) KeepFindAwayFromMatch();
        return found;
      });
  // Escape (or Cancel) gives the focus back to the view, with the last match still selected.
  connect(findDialog_, &QDialog::finished, this, [this] {
    activateWindow();
    Memo1->setFocus();
  });
  connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this,
          [this] { ShowFind(); });
  connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this,
          [this] { FindAgain(false); });
  connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this), &QShortcut::activated, this,
          [this] { FindAgain(true); });
  setAcceptDrops(true);

  connect(btnFile, &QToolButton::clicked, this,
          TExceptionCarrier::Guarded([this] { btnFileClick(btnFile); }));
  // "..." takes no focus, so a keyboard reaches its command by Ctrl+O from anywhere, which
  // screen readers are told of.
  connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this,
          TExceptionCarrier::Guarded([this] { btnFileClick(btnFile); }));
  btnFile->setAccessibleDescription(QString::fromUtf8(kFileButtonDescription));
  // Enter in the path box lists, as List would, once List is on; a web address there lists at
  // once, and so does one pasted in (an edit that brings more than a character).
  connect(Edit1, &QLineEdit::returnPressed, this, TExceptionCarrier::Guarded([this] {
            if (btnList->isEnabled())
              btnListClick(btnList);
            else
              PathEntered(false);
          }));
  // Every change comes through textChanged, the window's own too, before a user's edit is told
  // by textEdited: the text before that edit is the one the change before it left.
  connect(Edit1, &QLineEdit::textChanged, this,
          [this](const QString& text) { textBefore_ = std::exchange(text_, text); });
  connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (BringsAnAddress(textBefore_.toStdString(), text.toStdString()))
      TExceptionCarrier::Guarded([this] { PathPasted(); })();
  });
  connect(btnList, &QPushButton::clicked, this,
          TExceptionCarrier::Guarded([this] { btnListClick(btnList); }));
  connect(btnSave, &QPushButton::clicked, this,
          TExceptionCarrier::Guarded([this] { btnSaveClick(btnSave); }));
}

TfmWinFendrel::~TfmWinFendrel() = default;

// The table is laid out at 120 pixels per inch. Qt measures in device-independent pixels of
// 96 per inch at the screen's logical resolution, and its device pixel ratio does the rest.
void TfmWinFendrel::BuildFromControlTable() {
  const QScreen* screen = this->screen();
  const int ppi = qRound(screen ? screen->logicalDotsPerInch() : 96.0);
  for (const TControlRow& row : ControlTable()) {
    QWidget* control = row.kind == TControlKind::kWindow
                           ? this
                           : findChild<QWidget*>(QString::fromLatin1(row.name));
    if (!control) continue;
    control->setEnabled(row.enabledAtStart);
    const QString caption = QString::fromUtf8(row.caption);
    if (row.kind == TControlKind::kWindow) setWindowTitle(caption);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(caption);
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(caption);
    switch (row.align) {
      case TAlign::kNone:
        if (row.kind == TControlKind::kWindow)
          resize(Scaled(row.width, ppi), Scaled(row.height, ppi));
        else
          control->setGeometry(Scaled(row.left, ppi), Scaled(row.top, ppi), Scaled(row.width, ppi),
                               Scaled(row.height, ppi));
        break;
      case TAlign::kTop:  // the layout spans the width and keeps the height
        control->setFixedHeight(Scaled(row.height, ppi));
        break;
      case TAlign::kClient:  // the layout gives it the rest
        break;
    }
  }
  // A label sizes itself to its caption, whatever the font.
  Label1->adjustSize();
  QWidget* previous = nullptr;
  for (const TControlRow* row : TabOrder()) {
    QWidget* control = findChild<QWidget*>(QString::fromLatin1(row->name));
    if (previous && control) setTabOrder(previous, control);
    previous = control;
  }
  move(kWindowLeft, kWindowTop);
}

void TfmWinFendrel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  const QScreen* shown = screen();
  if (!shown) return;
  const QRect work = shown->availableGeometry();
  const QRect frame = frameGeometry();
  const TScreenPoint place =
      PlaceInWorkArea({frame.left(), frame.top()}, frame.width(), frame.height(),
                      {work.left(), work.top(), work.width(), work.height()});
  if (place.x != frame.left() || place.y != frame.top()) move(place.x, place.y);
}

std::string TfmWinFendrel::PathText() const {
  return Edit1->text().toStdString();
}

void TfmWinFendrel::SetPathText(const std::string& utf8) {
  Edit1->setText(Q(utf8));
}

void TfmWinFendrel::SwitchView(bool on) {
  Memo1->setEnabled(on);
  Notebook1->setEnabled(on);
}

void TfmWinFendrel::SwitchCommands(bool on) {
  btnList->setEnabled(on);
  btnSave->setEnabled(on);
}

// Runs the dialog modally, opening in the folder of the file it last returned. The confirmed
// name is the one the dialog accepted, taken when it accepts: the dialog may still change its
// selection while its folder finishes loading.
std::optional<std::string> TfmWinFendrel::RunFileDialog(const TFileDialog& settings) {
  QFileDialog* dialog = settings.Kind() == TFileDialog::TKind::kOpen ? OpenDialog1 : SaveDialog1;
  // Qt's dialog remembers only the folders it browsed, not those of paths typed into it.
  const QString folder = Q(settings.InitialFolder());
  if (!folder.isEmpty() && QDir(folder) != dialog->directory()) dialog->setDirectory(folder);
  QString accepted;
  const auto connection =
      QObject::connect(dialog, &QFileDialog::fileSelected, [&](const QString& f) { accepted = f; });
  const int result = dialog->exec();
  QObject::disconnect(connection);
  // A name typed and confirmed with Return leaves the name box's completion list open over the
  // window, where it would swallow the next click.
  for (QCompleter* completer : dialog->findChildren<QCompleter*>())
    if (completer->popup()) completer->popup()->hide();
  if (result != QDialog::Accepted || accepted.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(accepted).toStdString();
}

std::unique_ptr<TListingWait> TfmWinFendrel::RemoteWait(const TTransfer& transfer,
                                                        const std::string& shown) {
  return std::make_unique<TRemoteProgress>(this, transfer, Q(shown));
}

void TfmWinFendrel::ShowFind() {
  const std::u16string selected = Memo1->Editor().SelectedText();
  const bool oneLine = selected.find(u'\n') == std::u16string::npos;
  findDialog_->Open(oneLine ? ToQString(selected) : QString());
}

void TfmWinFendrel::FindAgain(bool backward) {
  if (!findDialog_->FindAgain(backward)) ShowFind();
}

namespace {

bool IsWeb(const QUrl& url) {
  return url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https");
}

// The first of the dropped things, when it is a local file (its native path) or an http:// or
// https:// address (a link dragged from a browser: text/uri-list, or Firefox's text/x-moz-url,
// "address\ntitle" in UTF-16).
QString Dropped(const QMimeData* data) {
  if (!data) return {};
  if (data->hasUrls() && !data->urls().isEmpty()) {
    const QUrl first = data->urls().first();
    if (IsWeb(first)) return first.toString(QUrl::FullyEncoded);
    if (!first.isLocalFile()) return {};
    const QString path = first.toLocalFile();
    return QFileInfo(path).isDir() ? QString() : QDir::toNativeSeparators(path);
  }
  const QByteArray moz = data->data(QStringLiteral("text/x-moz-url"));
  if (moz.size() >= 2) {
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(moz.constData()), moz.size() / 2);
    const QUrl url(text.section(QLatin1Char('\n'), 0, 0).trimmed());
    if (IsWeb(url)) return url.toString(QUrl::FullyEncoded);
  }
  return {};
}

}  // namespace

void TfmWinFendrel::KeepFindAwayFromMatch() {
  if (!findDialog_->isVisible()) return;
  const TRect caret = Memo1->Editor().CaretRect();
  const QPoint at = Memo1->viewport()->mapToGlobal(QPoint(0, caret.y));
  // The match's whole line: the selection runs along it from the caret.
  const TScreenArea line{at.x(), at.y(), Memo1->viewport()->width(), caret.height};
  const QRect frame = findDialog_->frameGeometry();
  const QRect work = findDialog_->screen() ? findDialog_->screen()->availableGeometry() : QRect();
  const TScreenPoint to = PlaceAwayFrom({frame.x(), frame.y(), frame.width(), frame.height()}, line,
                                        {work.x(), work.y(), work.width(), work.height()});
  if (to.x != frame.x() || to.y != frame.y()) findDialog_->move(to.x, to.y);
}

void TfmWinFendrel::dragEnterEvent(QDragEnterEvent* event) {
  // Anything else is refused, and the cursor says so.
  if (!Dropped(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfmWinFendrel::dropEvent(QDropEvent* event) {
  const QString path = Dropped(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  TExceptionCarrier::Guarded([this, path] { OpenPath(path.toStdString()); })();
}

void TfmWinFendrel::btnFileClick(QObject* /*Sender*/) {
  ChooseFile();
  // Back from the dialog, the keyboard goes on in the path box: Enter there lists.
  activateWindow();
  Edit1->setFocus(Qt::OtherFocusReason);
}

void TfmWinFendrel::btnListClick(QObject* /*Sender*/) {
  ListFile();
}

void TfmWinFendrel::btnSaveClick(QObject* /*Sender*/) {
  SaveFileAs();
}

}  // namespace fendrel
