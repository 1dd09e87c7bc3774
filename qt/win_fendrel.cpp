#include "qt/win_fendrel.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStringList>
#include <QToolButton>
#include <optional>

#include "qt/application.h"
#include "platform/file_checks.h"
#include "platform/file_names.h"
#include "ui_win_fendrel.h"
#include "zip/unzipper.h"

// The icon lives in a static library, whose resources must be registered by hand.
static void RegisterResources() {
  Q_INIT_RESOURCE(fendrel);
}

namespace fendrel {

TfmWinFendrel* fmWinFendrel = nullptr;

namespace {

constexpr double kDesignPixelsPerInch = 120.0;
constexpr QPoint kDesignedPlace(548, 32);
constexpr const char* kOpenFilter = "Arquivo .ZIP|*.zip|Todos os arquivos|*.*";
constexpr const char* kSaveFilter = "Arquivo Texto|*.txt|Todos os arquivos|*.*";

// "Description|pattern|..." pairs as the dialog's name filters. "*.*" means every file, as on
// Windows, where Qt's own matching would pass over names without a dot.
QStringList NameFilters(const char* stored) {
  const QStringList parts = QString::fromUtf8(stored).split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString pattern =
        parts[i + 1] == QLatin1String("*.*") ? QStringLiteral("*") : parts[i + 1];
    filters << parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')');
  }
  return filters;
}

QFileDialog* MakeDialog(QWidget* owner, const char* name, const QString& title,
                        QFileDialog::AcceptMode mode, const char* filter) {
  auto* dialog = new QFileDialog(owner, title);
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setAcceptMode(mode);
  // Any name is returned as typed, whether the file exists or not.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setViewMode(QFileDialog::Detail);
  dialog->setNameFilters(NameFilters(filter));
  return dialog;
}

// Runs the dialog modally; the confirmed name is the one the dialog accepted, taken when it
// accepts: the dialog may still change its selection while its folder finishes loading.
std::optional<QString> RunFileDialog(QFileDialog* dialog) {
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
  return accepted;
}

}  // namespace

TfmWinFendrel::TfmWinFendrel(QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui_(std::make_unique<Ui::TfmWinFendrel>()),
      memoLines_([&]() -> TMemo& {
        ui_->setupUi(this);
        return *ui_->Memo1;
      }()) {
  btnList = ui_->btnList;
  btnSave = ui_->btnSave;
  btnFile = ui_->btnFile;
  Edit1 = ui_->Edit1;
  Label1 = ui_->Label1;
  Memo1 = ui_->Memo1;
  Notebook1 = ui_->Notebook1;
  Page2 = ui_->Page2;
  Panel1 = ui_->Panel1;
  OpenDialog1 = MakeDialog(this, "OpenDialog1", QStringLiteral("Open existing file"),
                           QFileDialog::AcceptOpen, kOpenFilter);
  SaveDialog1 = MakeDialog(this, "SaveDialog1", QStringLiteral("Save file as"),
                           QFileDialog::AcceptSave, kSaveFilter);
  SaveDialog1->selectFile(QStringLiteral("*.txt"));

  RegisterResources();
  setWindowIcon(QIcon(QStringLiteral(":/icons/fendrel.png")));
  ScaleFromDesign();

  connect(btnFile, &QToolButton::clicked, this,
          TApplication::Guarded([this] { btnFileClick(btnFile); }));
  connect(btnList, &QPushButton::clicked, this,
          TApplication::Guarded([this] { btnListClick(btnList); }));
  connect(btnSave, &QPushButton::clicked, this,
          TApplication::Guarded([this] { btnSaveClick(btnSave); }));
}

TfmWinFendrel::~TfmWinFendrel() = default;

// The form is laid out at 120 pixels per inch. Qt measures in device-independent pixels of
// 96 per inch at the screen's logical resolution, and its device pixel ratio does the rest.
void TfmWinFendrel::ScaleFromDesign() {
  const QScreen* screen = this->screen();
  const double factor = (screen ? screen->logicalDotsPerInch() : 96.0) / kDesignPixelsPerInch;
  auto scaled = [factor](int value) { return qRound(value * factor); };
  for (QWidget* child : Panel1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QRect g = child->geometry();
    child->setGeometry(scaled(g.x()), scaled(g.y()), scaled(g.width()), scaled(g.height()));
  }
  // A label sizes itself to its caption, whatever the font.
  Label1->adjustSize();
  Panel1->setFixedHeight(scaled(Panel1->maximumHeight()));
  resize(scaled(width()), scaled(height()));
  move(kDesignedPlace);
}

std::string TfmWinFendrel::Path() const {
  return Edit1->text().toStdString();
}

void TfmWinFendrel::SwitchViewOn() {
  Memo1->setEnabled(true);
  Notebook1->setEnabled(true);
}

void TfmWinFendrel::SwitchViewOff() {
  Memo1->setEnabled(false);
  Notebook1->setEnabled(false);
}

void TfmWinFendrel::btnFileClick(QObject* /*Sender*/) {
  if (const std::optional<QString> chosen = RunFileDialog(OpenDialog1)) {
    Memo1->clear();
    Edit1->setText(QDir::toNativeSeparators(*chosen));
    btnList->setEnabled(true);
    btnSave->setEnabled(true);
    SwitchViewOn();
  } else {
    btnList->setEnabled(false);
    btnSave->setEnabled(false);
    SwitchViewOff();
  }
}

void TfmWinFendrel::btnListClick(QObject* /*Sender*/) {
  const std::string path = Path();
  if (!FileExists(path)) return;
  CheckOpenClose(path);
  LoadZipFileList();
}

void TfmWinFendrel::LoadZipFileList() {
  const std::string path = Path();
  if (ExtractFileExt(path) != ".zip") {
    memoLines_.LoadFromFile(path);
  } else {
    auto reader = std::make_unique<TUnZipper>();
    reader->SetFileName(path);
    reader->Examine();
    const TFullZipFileEntries& entries = reader->Entries();
    const int count = entries.Count();
    const std::string prefix = reader->FileName() + '\\';
    std::string line;
    for (int i = 0; i < count; ++i) {
      line.assign(prefix);
      line += entries[i].ArchiveFileName();
      memoLines_.Add(line);
    }
    memoLines_.Add("Total: " + std::to_string(count));
    reader.reset();
  }
  SwitchViewOn();
}

void TfmWinFendrel::btnSaveClick(QObject* /*Sender*/) {
  const std::optional<QString> chosen = RunFileDialog(SaveDialog1);
  if (!chosen) return;
  saveFileName_ = QDir::toNativeSeparators(*chosen);
  SaveZipFileList();
}

void TfmWinFendrel::SaveZipFileList() {
  if (memoLines_.Count() == 0) LoadZipFileList();
  memoLines_.SaveToFile(saveFileName_.toStdString());
  SwitchViewOn();
}

}  // namespace fendrel
