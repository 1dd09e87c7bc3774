// The main window driven as a user drives it: real clicks, the real (Qt) file dialogs, the real
// text view and the real error dialog, under the offscreen platform.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "names/code_pages.h"
#include "qt/application.h"
#include "qt/win_fendrel.h"
#include "shell/control_table.h"
#include "tests/support/archive_builder.h"
#include "tests/support/full_archive_builder.h"
#include "tests/support/temp_file.h"
#include "tests/support/window_scenarios.h"

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

fs::path g_dir;

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const fs::path path = g_dir / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Runs action on the next modal dialog of type Dialog as soon as it is shown.
template <class Dialog>
void WhenModalOpens(std::function<void(Dialog*)> action) {
  auto* timer = new QTimer();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (auto* modal = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      if (!modal->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      action(modal);
    }
  });
  timer->start();
}

// Gives the file dialog a name and confirms it, or cancels it. The name is confirmed without
// the Return key, which the completer's pop-up may take first.
void AnswerFileDialog(const QString& name, bool confirm = true) {
  WhenModalOpens<QFileDialog>([name, confirm](QFileDialog* dialog) {
    if (!confirm) {
      dialog->reject();
      return;
    }
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    // While the folder loads, the dialog may put its last selection back into the name box.
    for (int tries = 0; tries < 200; ++tries) {
      edit->setText(name);
      QTest::qWait(5);
      if (dialog->selectedFiles().value(0) == QFileInfo(name).absoluteFilePath()) break;
    }
    static_cast<QDialog*>(dialog)->accept();  // virtual: the file dialog's own checks run
    if (dialog->isVisible()) {
      dialog->reject();
      QFAIL(qPrintable("the file dialog did not take " + name));
    }
  });
}

// Reads the error dialog's caption and text and presses OK.
void AnswerErrorDialog(QString* caption, QString* text) {
  WhenModalOpens<QMessageBox>([caption, text](QMessageBox* box) {
    *caption = box->windowTitle();
    *text = box->text();
    // Over the main window, as its child.
    QCOMPARE(box->parentWidget(), static_cast<QWidget*>(fmWinFendrel));
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("&OK"));
    QTest::keyClick(box, Qt::Key_Escape);  // Escape acts as OK
  });
}

// Opens the view's context menu and reads one of its submenus: the captions, the one marked,
// and, when choose is not empty, that item chosen.
struct TCodePageMenu {
  QStringList captions;
  QString chosen;
};
TCodePageMenu OpenViewSubmenu(QWidget* view, const QString& title, const QString& choose = {}) {
  TCodePageMenu seen;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    for (QAction* item : menu->actions()) {
      if (!item->menu() || item->text() != title) continue;
      for (QAction* page : item->menu()->actions()) {
        seen.captions << page->text();
        if (page->isChecked()) seen.chosen = page->text();
      }
      for (QAction* page : item->menu()->actions())
        if (page->text() == choose) page->trigger();
    }
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(20, 20),
                          view->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(view, &event);
  return seen;
}
TCodePageMenu OpenCodePageMenu(QWidget* view, const QString& choose = {}) {
  return OpenViewSubmenu(view, QStringLiteral("Code Pa&ge of Names"), choose);
}

// Watches for a modal dialog of type Dialog while it lives, and acts on the first one shown.
template <class Dialog>
class TModalWatch {
 public:
  explicit TModalWatch(std::function<void(Dialog*)> action) {
    QObject::connect(&timer_, &QTimer::timeout, [this, action] {
      auto* modal = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (!modal || !modal->isVisible()) return;
      timer_.stop();
      action(modal);
    });
    timer_.start(10);
  }

 private:
  QTimer timer_;
};

// The Qt window driven through the scenario table, with real clicks and the real dialogs.
class TQtDriver : public test::TWindowDriver {
 public:
  explicit TQtDriver(TfmWinFendrel& window) : w_(window) {}

  void TypePath(const std::string& utf8) override { w_.Edit1->setText(Q(utf8)); }
  std::string PathText() override { return w_.Edit1->text().toStdString(); }
  void AnswerFileDialog(const std::optional<std::string>& name) override {
    answers_.push_back(name);
  }
  std::string Click(test::TButton which) override {
    QAbstractButton* button = w_.btnSave;
    if (which == test::TButton::kFile) button = w_.btnFile;
    if (which == test::TButton::kList) button = w_.btnList;
    std::unique_ptr<TModalWatch<QFileDialog>> dialog;
    const bool asks = which != test::TButton::kList && button->isEnabled();
    if (asks && !answers_.empty()) {
      dialog = std::make_unique<TModalWatch<QFileDialog>>(
          [name = answers_.front()](QFileDialog* d) { Answer(d, name); });
      answers_.pop_front();
    }
    QString text;
    TModalWatch<QMessageBox> error([&text](QMessageBox* box) {
      text = box->text();
      QTest::keyClick(box, Qt::Key_Escape);  // Escape acts as OK
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return text.toStdString();
  }
  test::TStates States() override {
    return {w_.btnList->isEnabled(), w_.btnSave->isEnabled(),
            w_.Memo1->isEnabled() && w_.Notebook1->isEnabled()};
  }
  std::string ViewText() override { return w_.Memo1->toPlainText().toStdString(); }
  bool AllAnswered() const { return answers_.empty(); }

 private:
  // A full path is confirmed once the dialog shows it as its selection; a bare name goes into
  // the folder the dialog shows.
  static void Answer(QFileDialog* dialog, const std::optional<std::string>& name) {
    if (!name) {
      dialog->reject();
      return;
    }
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = Q(*name);
    const bool bare = !typed.contains(QLatin1Char('/'));
    // While the folder loads, the dialog may put its last selection back into the name box.
    for (int tries = 0; tries < 200; ++tries) {
      edit->setText(typed);
      QTest::qWait(bare ? 50 : 5);
      if (bare || dialog->selectedFiles().value(0) == QFileInfo(typed).absoluteFilePath()) break;
    }
    static_cast<QDialog*>(dialog)->accept();  // virtual: the file dialog's own checks run
    if (dialog->isVisible()) dialog->reject();
  }

  TfmWinFendrel& w_;
  std::deque<std::optional<std::string>> answers_;
};

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TfmWinFendrel> w;

  void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  QString ViewText() { return w->Memo1->toPlainText(); }
  bool ViewOn() { return w->Memo1->isEnabled() && w->Notebook1->isEnabled(); }
  void Choose(const std::string& path) {
    AnswerFileDialog(Q(path));
    Click(w->btnFile);
  }
  // Back in the window once the dialog has gone, with the path box focused.
  void FocusPathBox() {
    QTRY_VERIFY(!w->OpenDialog1->isVisible());
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), w.get());
    w->Edit1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w->Edit1);
  }
  void SaveAs(const std::string& path) {
    AnswerFileDialog(Q(path));
    Click(w->btnSave);
  }

 private slots:
  void init() {
    w = std::make_unique<TfmWinFendrel>();
    fmWinFendrel = w.get();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  }
  void cleanup() { w.reset(); }

  // The scenarios every window runs.
  void scenarioTable_data() {
    QTest::addColumn<int>("index");
    int index = 0;
    for (const test::TScenario& scenario : test::WindowScenarios())
      QTest::newRow(scenario.name) << index++;
  }
  void scenarioTable() {
    QFETCH(int, index);
    const test::TScenario scenario = test::WindowScenarios()[static_cast<std::size_t>(index)];
    test::TempDir dir;
    TQtDriver driver(*w);
    const std::vector<std::string> failures = test::RunScenario(driver, scenario, dir.Path());
    for (const std::string& failure : failures) qWarning("%s", failure.c_str());
    QVERIFY2(failures.empty(), "the scenario's expectations above failed");
    QVERIFY2(driver.AllAnswered(), "a dialog answer was never asked for");
  }

  // Under a dark palette the "Zip file:" label is drawn light on dark: its darkest and lightest
  // pixels as shown differ as much as readable text needs (WCAG's 4.5:1).
  void theLabelIsReadableUnderADarkPalette() {
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(32, 32, 32));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    const QImage shown = w->Label1->grab().toImage();
    QApplication::setPalette(before);
    auto luminance = [](QColor c) {
      auto channel = [](double s) {
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
             0.0722 * channel(c.blueF());
    };
    double darkest = 1;
    double lightest = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const double l = luminance(shown.pixelColor(x, y));
        darkest = std::min(darkest, l);
        lightest = std::max(lightest, l);
      }
    QVERIFY2((lightest + 0.05) / (darkest + 0.05) >= 4.5,
             qPrintable(QString("%1 against %2").arg(lightest).arg(darkest)));
    // And the background is the palette's dark one: the text is the light part.
    QVERIFY(luminance(shown.pixelColor(0, 0)) < 0.05);
  }

  // A screen reader announces the window by its caption, the path box by its label, and the
  // view by what it holds.
  void screenReadersFindTheWindowAndItsNames() {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w.get());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name),
             QStringLiteral("Fendrel - List files in a .zip Package"));
    QCOMPARE(QAccessible::queryAccessibleInterface(w->Edit1)->text(QAccessible::Name),
             QStringLiteral("Zip file:"));
    QCOMPARE(QAccessible::queryAccessibleInterface(w->Memo1)->text(QAccessible::Name),
             QStringLiteral("Listing"));
    QCOMPARE(w->Label1->buddy(), static_cast<QWidget*>(w->Edit1));
  }

  // "Open with", then Find: Ctrl+F, a word, Enter selects it, Escape gives the view the focus,
  // and typing replaces the match.
  void openWithThenFindAndReplaceByTyping() {
    const std::string archive = WriteFile(
        "find.zip", test::SimpleArchive({test::Named("docs/readme.txt"), test::Named("b.txt")}));
    w->OpenPath(archive);
    QVERIFY(w->btnList->isEnabled() && w->btnSave->isEnabled() && w->Memo1->isEnabled());
    QCOMPARE(w->Edit1->text(), Q(archive));
    QCOMPARE(w->MemoLines().Count(), 3);
    w->activateWindow();
    w->Memo1->setFocus();
    QTRY_VERIFY(w->Memo1->hasFocus());
    QTest::keyClick(w->Memo1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(w->Memo1, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(w->FindDialog()->isVisible());
    QTRY_VERIFY(w->FindDialog()->What()->hasFocus());
    QTest::keyClicks(w->FindDialog()->What(), "README");
    // Over the first line, where the match is: Find Next moves it off, as Notepad does.
    const QPoint firstLine = w->Memo1->viewport()->mapToGlobal(QPoint(0, 0));
    w->FindDialog()->move(firstLine);
    QTest::keyClick(w->FindDialog()->What(), Qt::Key_Return);
    QCOMPARE(w->Memo1->SelectedText(), QStringLiteral("readme"));
    const TRect caret = w->Memo1->Editor().CaretRect();
    const QRect match(w->Memo1->viewport()->mapToGlobal(QPoint(0, caret.y)),
                      QSize(w->Memo1->viewport()->width(), caret.height));
    QVERIFY2(!w->FindDialog()->frameGeometry().intersects(match),
             qPrintable(QStringLiteral("%1,%2 over %3,%4")
                            .arg(w->FindDialog()->frameGeometry().y())
                            .arg(w->FindDialog()->frameGeometry().height())
                            .arg(match.y())
                            .arg(match.height())));
    QTest::keyClick(w->FindDialog(), Qt::Key_Escape);
    QTRY_VERIFY(!w->FindDialog()->isVisible());
    QTRY_VERIFY(w->Memo1->hasFocus());
    QTest::keyClicks(w->Memo1, "X");
    const std::string saved = (g_dir / "found.txt").string();
    SaveAs(saved);
    QCOMPARE(Q(test::ReadAll(saved)),
             Q(archive + "\\docs/X.txt\r\n" + archive + "\\b.txt\r\nTotal: 2\r\n"));
    // F3 with nothing more to find says so in the dialog, without a box.
    w->FindDialog()->What()->setText(QStringLiteral("nowhere"));
    w->FindAgain(false);
    QVERIFY(!QApplication::activeModalWidget());
  }

  // An archive whose names are in a legacy code page: the view's menu offers the code page,
  // and a choice lists the same archive again in place of its lines. Other archives offer
  // nothing.
  void theCodePageOfNamesIsChosenFromTheViewsMenu() {
    const std::string archive =
        WriteFile("japanese.zip", test::SimpleArchive({test::Named("\x95\x5c\x8e\xa6.txt"),
                                                       test::Named("\x8e\xca\x90\x5e.jpg")}));
    w->OpenPath(archive);
    const QString japanese = Q(archive) + QStringLiteral("\\表示.txt\n") + Q(archive) +
                             QStringLiteral("\\写真.jpg\nTotal: 2\n");
    QCOMPARE(ViewText(), japanese);
    TCodePageMenu menu = OpenCodePageMenu(w->Memo1, QStringLiteral("Simplified Chinese (936)"));
    QCOMPARE(menu.captions.size(), static_cast<qsizetype>(LegacyCodePages().size() + 1));
    QCOMPARE(menu.captions.first(), QStringLiteral("Automatic"));
    QVERIFY(menu.captions.contains(QStringLiteral("Japanese (932)")));
    QCOMPARE(menu.chosen, QStringLiteral("Automatic"));
    QCOMPARE(ViewText(), Q(archive) + QStringLiteral("\\昞帵.txt\n") + Q(archive) +
                             QStringLiteral("\\幨恀.jpg\nTotal: 2\n"));
    QCOMPARE(OpenCodePageMenu(w->Memo1, QStringLiteral("Automatic")).chosen,
             QStringLiteral("Simplified Chinese (936)"));
    QCOMPARE(ViewText(), japanese);
    // A long listing read again in another page stays where the user was.
    std::vector<test::CentralHeaderFields> many;
    for (int i = 0; i < 300; ++i)
      many.push_back(test::Named("\x95\x5c\x8e\xa6" + std::to_string(i) + ".txt"));
    w->OpenPath(WriteFile("many.zip", test::SimpleArchive(many)));
    w->Memo1->Editor().ScrollTo(100);
    OpenCodePageMenu(w->Memo1, QStringLiteral("Simplified Chinese (936)"));
    QCOMPARE(w->Memo1->Editor().FirstVisibleLine(), 100);
    w->OpenPath(WriteFile("plain.zip", test::SimpleArchive({test::Named("a.txt")})));
    QVERIFY(OpenCodePageMenu(w->Memo1).captions.isEmpty());
  }

  // Archives inside archives: off at first, then chosen from the view's menu, which lists the
  // archive again with them and holds for the next List; one that cannot be read is named by
  // the error dialog once the rest is listed.
  void innerArchivesAreChosenFromTheViewsMenu() {
    const std::string inner = test::StoredArchive({{"in.txt", "i"}});
    const std::string archive = WriteFile("outer.zip", test::StoredArchive({{"lib/a.jar", inner}}));
    w->OpenPath(archive);
    const QString outer = Q(archive) + QStringLiteral("\\lib/a.jar\n");
    QCOMPARE(ViewText(), outer + QStringLiteral("Total: 1\n"));
    const QString title = QStringLiteral("&Archives Inside Archives");
    QCOMPARE(OpenViewSubmenu(w->Memo1, title, QStringLiteral("Listed")).chosen,
             QStringLiteral("Not Listed"));
    const QString nested = outer + Q(archive) + QStringLiteral("\\lib/a.jar\\in.txt\nTotal: 2\n");
    QCOMPARE(ViewText(), nested);
    QCOMPARE(OpenViewSubmenu(w->Memo1, title).chosen, QStringLiteral("Listed"));
    w->OpenPath(archive);
    QCOMPARE(ViewText(), nested);
    std::string broken = inner;
    broken.resize(broken.size() - 4);
    const std::string bad = WriteFile("bad.zip", test::StoredArchive({{"b.jar", broken}}));
    QString caption, text;
    w->Edit1->setText(Q(bad));
    AnswerErrorDialog(&caption, &text);
    Click(w->btnList);
    QVERIFY2(
        text.startsWith(QStringLiteral("Corrupt ZIP file ") + Q(bad) + QStringLiteral("\\b.jar.")),
        qPrintable(text));
    QCOMPARE(ViewText(), nested + Q(bad) + QStringLiteral("\\b.jar\nTotal: 1\n"));
    OpenViewSubmenu(w->Memo1, title, QStringLiteral("Not Listed"));
    w->OpenPath(archive);
    QCOMPARE(ViewText(), outer + QStringLiteral("Total: 1\n"));
  }

  // A file dropped on the window is listed as "Open with" lists it; a web address is refused.
  void aDroppedFileIsListed() {
    const std::string archive = WriteFile("drop.zip", test::SimpleArchive({test::Named("d")}));
    // A link dragged from a browser is taken as a typed address is; another scheme is not.
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.zip"))});
    QDragEnterEvent link(QPoint(50, 200), Qt::CopyAction, &web, Qt::LeftButton, {});
    QApplication::sendEvent(w.get(), &link);
    QVERIFY(link.isAccepted());
    QMimeData firefox;
    const QString moz = QStringLiteral("https://example.org/b.zip\nb.zip");
    firefox.setData(QStringLiteral("text/x-moz-url"),
                    QByteArray(reinterpret_cast<const char*>(moz.utf16()), moz.size() * 2));
    QDragEnterEvent mozLink(QPoint(50, 200), Qt::CopyAction, &firefox, Qt::LeftButton, {});
    QApplication::sendEvent(w.get(), &mozLink);
    QVERIFY(mozLink.isAccepted());
    QMimeData ftp;
    ftp.setUrls({QUrl(QStringLiteral("ftp://example.org/a.zip"))});
    QDragEnterEvent refused(QPoint(50, 200), Qt::CopyAction, &ftp, Qt::LeftButton, {});
    QApplication::sendEvent(w.get(), &refused);
    QVERIFY(!refused.isAccepted());
    QMimeData local;
    local.setUrls({QUrl::fromLocalFile(Q(archive)), QUrl::fromLocalFile(QStringLiteral("/x"))});
    QDragEnterEvent enter(QPoint(50, 200), Qt::CopyAction, &local, Qt::LeftButton, {});
    QApplication::sendEvent(w.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 200), Qt::CopyAction, &local, Qt::LeftButton, {});
    QApplication::sendEvent(w.get(), &drop);
    QCOMPARE(w->Edit1->text(), Q(archive));
    QCOMPARE(ViewText(), Q(archive) + QStringLiteral("\\d\nTotal: 1\n"));
  }

  void layoutCaptionsAndFilters() {
    QCOMPARE(w->windowTitle(), QStringLiteral("Fendrel - List files in a .zip Package"));
    QCOMPARE(w->Label1->text(), QStringLiteral("Zip file:"));
    QCOMPARE(w->btnFile->text(), QStringLiteral("..."));
    QCOMPARE(w->btnList->text(), QStringLiteral("List"));
    QCOMPARE(w->btnSave->text(), QStringLiteral("Save TXT"));
    QCOMPARE(w->OpenDialog1->windowTitle(), QStringLiteral("Open existing file"));
    QCOMPARE(w->OpenDialog1->nameFilters(),
             QStringList({"Arquivo .ZIP (*.zip)", "Todos os arquivos (*)"}));
    QCOMPARE(w->OpenDialog1->selectedNameFilter(), QStringLiteral("Arquivo .ZIP (*.zip)"));
    QCOMPARE(w->SaveDialog1->windowTitle(), QStringLiteral("Save file as"));
    QCOMPARE(w->SaveDialog1->nameFilters(),
             QStringList({"Arquivo Texto (*.txt)", "Todos os arquivos (*)"}));
    QVERIFY(!w->btnList->autoDefault() && !w->btnList->isDefault());
    QVERIFY(!w->btnSave->autoDefault() && !w->btnSave->isDefault());
    QVERIFY(!w->Memo1->isReadOnly());
    QCOMPARE(w->pos(), QPoint(548, 32));
  }

  // Run at every scale: whole on the screen's work area (moved in just far enough from the
  // designed place when that would put a part of it off) and never smaller than designed.
  // At 200 % of a 1600 by 1000 screen the work area is 800 by 500 of the window's units.
  void theWindowLiesWholeOnTheScreen() {
    const QRect work = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    QVERIFY2(work.contains(frame) || frame.width() > work.width() || frame.height() > work.height(),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())));
    const QPoint designed(548, 32);
    QVERIFY(frame.right() <= work.right() || frame.left() == work.left());
    QVERIFY(frame.bottom() <= work.bottom() || frame.top() == work.top());
    if (frame.left() != designed.x())
      QCOMPARE(frame.right(), std::max(work.right(), work.left() + frame.width() - 1));
    const int ppi = qRound(w->screen()->logicalDotsPerInch());
    QCOMPARE(w->size(), QSize(Scaled(640, ppi), Scaled(480, ppi)));
  }

  // At 96 pixels per inch 512 by 384 with a 50-pixel panel, at 120 (a 125 % scale) 640 by 480
  // with a 63-pixel panel, in screen pixels.
  void sizesFollowTheScreen() {
    const double ratio = w->devicePixelRatioF();
    const double ppi = w->screen()->logicalDotsPerInch() * ratio;
    auto onScreen = [ratio](int logical) { return qRound(logical * ratio); };
    if (qFuzzyCompare(ppi, 96.0)) {
      QCOMPARE(onScreen(w->width()), 512);
      QCOMPARE(onScreen(w->height()), 384);
      QCOMPARE(onScreen(w->Panel1->height()), 50);
    } else if (qFuzzyCompare(ppi, 120.0)) {
      QCOMPARE(onScreen(w->width()), 640);
      QCOMPARE(onScreen(w->height()), 480);
      QCOMPARE(onScreen(w->Panel1->height()), 63);
    } else {
      QSKIP("screen is neither 96 nor 120 pixels per inch");
    }
    // Resizing: the panel keeps its height and spans the width, the view takes the rest, the
    // row keeps its place.
    const QPoint listAt = w->btnList->pos();
    const int panelHeight = w->Panel1->height();
    w->resize(900, 700);
    QTest::qWait(20);
    QCOMPARE(w->Panel1->height(), panelHeight);
    QCOMPARE(w->Panel1->width(), 900);
    QCOMPARE(w->Notebook1->geometry(), QRect(0, panelHeight, 900, 700 - panelHeight));
    QCOMPARE(w->Memo1->size(), w->Notebook1->size());
    QCOMPARE(w->btnList->pos(), listAt);
  }

  // Typing a name brings up the dialog's completion list; confirming with Return must not leave
  // it open over the window.
  void typedNameLeavesNoCompletionListBehind() {
    const std::string archive = WriteFile("typed-name.zip", test::SimpleArchive({}));
    WriteFile("typed-name-2.zip", test::SimpleArchive({}));
    QAbstractItemView* popup = nullptr;
    WhenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QTest::keyClicks(edit, Q(archive.substr(0, archive.size() - 5)));
      for (int i = 0; i < 300 && !popup; ++i) {
        QTest::qWait(10);
        for (QCompleter* c : dialog->findChildren<QCompleter*>())
          if (c->popup() && c->popup()->isVisible()) popup = c->popup();
      }
      edit->setText(Q(archive));
      QTest::keyClick(edit, Qt::Key_Return);
      if (dialog->isVisible()) dialog->reject();
    });
    Click(w->btnFile);
    if (!popup) QSKIP("the completion list did not come up on this platform");
    QVERIFY(!popup->isVisible());
  }

  void tabOrderSkipsTheSpeedButton() {
    Choose(WriteFile("tab.zip", test::SimpleArchive({})));
    FocusPathBox();
    QList<QWidget*> order;
    for (int i = 0; i < 4; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << QApplication::focusWidget();
    }
    QCOMPARE(order, (QList<QWidget*>{w->btnList, w->btnSave, w->Memo1, w->Edit1}));
    QCOMPARE(w->btnFile->focusPolicy(), Qt::NoFocus);
    // With the buttons and the view off, Tab stays in the path box.
    AnswerFileDialog({}, false);
    Click(w->btnFile);
    FocusPathBox();
    QTest::keyClick(w->Edit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->Edit1);
  }

  // Without a mouse: Ctrl+O from anywhere runs "...", the focus comes back to the path box,
  // and Enter there lists (Tab, Tab then reaches Save TXT: tabOrderSkipsTheSpeedButton).
  void theKeyboardAloneOpensAndLists() {
    const std::string path = WriteFile("keys.zip", test::SimpleArchive({test::Named("a.txt")}));
    QVERIFY(w->btnFile->accessibleDescription().contains(QStringLiteral("Ctrl+O")));
    // Before a file is chosen, Enter in the path box does nothing.
    w->activateWindow();
    w->Edit1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w->Edit1);
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    QVERIFY(ViewText().isEmpty());
    AnswerFileDialog(Q(path));
    QTest::keyClick(w->Edit1, Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(!w->OpenDialog1->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), w->Edit1);
    QCOMPARE(w->Edit1->text(), Q(path));
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    QTRY_VERIFY(ViewText().contains(QStringLiteral("Total: 1")));
    // Tab, Tab reaches Save TXT, Space presses it, and the name typed into the dialog is saved.
    const QString saved = QFileInfo(Q(WriteFile("keys-saved.txt", ""))).absoluteFilePath();
    QFile::remove(saved);
    QTest::keyClick(w->Edit1, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->btnSave);
    AnswerFileDialog(saved);
    QTest::keyClick(w->btnSave, Qt::Key_Space);
    QTRY_VERIFY(!w->SaveDialog1->isVisible());
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), ViewText().replace("\n", "\r\n"));
    // Ctrl+O with the focus in the view runs it too; cancelled, it turns the commands off.
    w->activateWindow();
    w->Memo1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w->Memo1);
    AnswerFileDialog({}, false);
    QTest::keyClick(w->Memo1, Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(!w->OpenDialog1->isVisible());
    QTRY_VERIFY(!w->btnList->isEnabled());
  }

  // A name with "*" or "?" filters the folder's listing, as the Windows dialog does: the
  // dialog stays open and no file of that name is made.
  void aWildcardNameFiltersTheDialog() {
    Choose(WriteFile("w.zip", test::SimpleArchive({test::Named("a.txt")})));
    FocusPathBox();
    Click(w->btnList);
    QTRY_VERIFY(ViewText().contains(QStringLiteral("Total: 1")));
    const QString folder = QFileInfo(Q(WriteFile("keep.txt", "k"))).absolutePath();
    bool stayed = false;
    QStringList filters;
    WhenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
      dialog->setDirectory(folder);
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(edit);
      edit->setText(QStringLiteral("*.txt"));
      static_cast<QDialog*>(dialog)->accept();
      stayed = dialog->isVisible();
      if (auto* model = dialog->findChild<QFileSystemModel*>()) filters = model->nameFilters();
      dialog->reject();
    });
    Click(w->btnSave);
    QTRY_VERIFY(!w->SaveDialog1->isVisible());
    QVERIFY(stayed);
    QCOMPARE(filters, QStringList{QStringLiteral("*.txt")});
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/*.txt")));
  }

  void editsInTheViewAreSaved() {
    const std::string archive = WriteFile("edit.zip", test::SimpleArchive({test::Named("a.txt")}));
    Choose(archive);
    Click(w->btnList);
    FocusPathBox();
    QTest::mouseClick(w->Memo1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QTRY_VERIFY(w->Memo1->hasFocus());
    QTest::keyClick(w->Memo1, Qt::Key_End);
    QTest::keyClick(w->Memo1, Qt::Key_Backspace);
    QTest::keyClick(w->Memo1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w->Memo1, "typed");
    const std::string saved = (g_dir / "edited.txt").string();
    SaveAs(saved);
    QCOMPARE(Q(test::ReadAll(saved)), Q(archive + "\\a.tx\r\nTotal: 1\r\ntyped\r\n"));
  }

  void saveAsksBeforeReplacingAFile() {
    const std::string archive = WriteFile("keep.zip", test::SimpleArchive({test::Named("k")}));
    const std::string before = test::ReadAll(archive);
    Choose(archive);
    Click(w->btnList);
    // The save dialog asks; answering No keeps the archive as it was.
    bool asked = false;
    WhenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      edit->setText(Q(archive));
      QTimer::singleShot(0, [&, dialog] {
        WhenModalOpens<QMessageBox>([&, dialog](QMessageBox* box) {
          asked = true;
          box->button(QMessageBox::No)->click();
          QTimer::singleShot(0, dialog, &QDialog::reject);
        });
      });
      QTest::keyClick(edit, Qt::Key_Return);
    });
    Click(w->btnSave);
    QVERIFY(asked);
    QCOMPARE(test::ReadAll(archive), before);
  }

  void errorDialogForCorruptArchiveAndFailedOpen() {
    const std::string good = WriteFile("good.zip", test::SimpleArchive({test::Named("g")}));
    Choose(good);
    Click(w->btnList);
    const QString before = ViewText();

    const std::string corrupt = WriteFile("corrupt.zip", std::string(100, 'x'));
    w->Edit1->setText(Q(corrupt));
    QString caption, text;
    AnswerErrorDialog(&caption, &text);
    Click(w->btnList);
    QCOMPARE(caption, QStringLiteral("fendrel_gui_tests"));
    QCOMPARE(text, "Corrupt ZIP file " + Q(corrupt) +
                       ".\r\n\r\nPress OK to ignore and risk data corruption.\r\n"
                       "Press Abort to kill the program.");
    QCOMPARE(ViewText(), before);

    // A text file that cannot be opened: the loader's message gets its full stop.
    const std::string locked = WriteFile("locked.txt", "secret");
    fs::permissions(locked, fs::perms::none);
    if (::geteuid() != 0) {
      w->Edit1->setText(Q(locked));
      AnswerErrorDialog(&caption, &text);
      Click(w->btnList);
      QCOMPARE(text, QStringLiteral("Access denied.\r\n\r\nPress OK to ignore and risk data "
                                    "corruption.\r\nPress Abort to kill the program."));
      QCOMPARE(ViewText(), before);
    }
    // Save TXT whose listing fails writes no file.
    Choose(corrupt);
    QVERIFY2(ViewText().isEmpty(), qPrintable(ViewText()));
    const std::string target = (g_dir / "never.txt").string();
    AnswerFileDialog(Q(target));
    QTimer::singleShot(0, [&] { AnswerErrorDialog(&caption, &text); });
    text.clear();
    Click(w->btnSave);
    QVERIFY2(text.startsWith("Corrupt ZIP file "), qPrintable(text + " / " + ViewText()));
    QVERIFY(!fs::exists(target));
  }

  // From the web server that tests/remote/web_server.py starts: the same lines as for the file,
  // each with the address in place of the path; behind a password, which the path box then
  // hides and List uses again; a missing archive's error dialog, after which the view stays
  // (skipped without that server).
  // A web address typed into the path box of a window just started, and Enter, lists it, List
  // being off until then: the address is a confirmed choice; so does one pasted in. A local
  // path typed there keeps List off.
  void aTypedOrPastedWebAddressLists() {
    const QString http = qEnvironmentVariable("FENDREL_TEST_HTTP");
    if (http.isEmpty()) QSKIP("run under tests/remote/web_server.py");
    const std::string bytes = test::SimpleArchive({test::Named("typed.txt")});
    const fs::path served =
        fs::path(qEnvironmentVariable("FENDREL_TEST_WWW").toStdString()) / "typed.zip";
    std::ofstream(served, std::ios::binary) << bytes;
    fs::permissions(served, fs::perms::others_read, fs::perm_options::add);
    const QString address = http + "/files/typed.zip";
    const QString listed = address + QStringLiteral("\\typed.txt\nTotal: 1\n");
    QVERIFY(!w->btnList->isEnabled());
    w->Edit1->setFocus();
    QTest::keyClicks(w->Edit1, QStringLiteral("/no/such.zip"));
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    QVERIFY(!w->btnList->isEnabled());
    w->Edit1->clear();
    QTest::keyClicks(w->Edit1, address);
    QVERIFY(!w->btnList->isEnabled());
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    QVERIFY(w->btnList->isEnabled());
    QCOMPARE(ViewText(), listed);
    w.reset();
    init();
    QGuiApplication::clipboard()->setText(address);
    w->Edit1->setFocus();
    QTest::keyClick(w->Edit1, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(w->btnList->isEnabled());
    QCOMPARE(ViewText(), listed);
  }

  void listsAnArchiveFromAWebServer() {
    const QString http = qEnvironmentVariable("FENDREL_TEST_HTTP");
    if (http.isEmpty()) QSKIP("run under tests/remote/web_server.py");
    const std::string bytes =
        test::SimpleArchive({test::Named("first.txt"), test::Named("dir/second.txt")});
    const std::string local = WriteFile("served.zip", bytes);
    const fs::path served =
        fs::path(qEnvironmentVariable("FENDREL_TEST_WWW").toStdString()) / "served.zip";
    std::ofstream(served, std::ios::binary) << bytes;
    fs::permissions(served, fs::perms::others_read, fs::perm_options::add);
    Choose(local);
    Click(w->btnList);
    const QString expected = ViewText().replace(Q(local), http + "/files/served.zip");
    w->MemoLines().Clear();
    w->Edit1->setText(http + "/files/served.zip");
    Click(w->btnList);
    QCOMPARE(ViewText(), expected);

    const QString shown = http + "/private/served.zip";
    w->MemoLines().Clear();
    w->Edit1->setText(QString(shown).replace("http://", "http://reader:p%40ss%3Aword@"));
    Click(w->btnList);
    QCOMPARE(w->Edit1->text(), shown);
    const QString privately = QString(expected).replace("/files/", "/private/");
    QCOMPARE(ViewText(), privately);
    w->MemoLines().Clear();
    Click(w->btnList);
    QCOMPARE(ViewText(), privately);

    const QString missing = http + "/files/missing.zip";
    w->Edit1->setText(missing);
    QString caption, text;
    AnswerErrorDialog(&caption, &text);
    Click(w->btnList);
    QCOMPARE(text, "The server answered 404 Not Found: " + missing +
                       ".\r\n\r\nPress OK to ignore and risk data corruption.\r\n"
                       "Press Abort to kill the program.");
    QCOMPARE(ViewText(), privately);
  }

  // An archive on a server that accepts and never answers: after half a second a small modal
  // window over the main one shows what is read, without the address's password; Cancel ends
  // the listing at once and leaves the view as it was before List, with no error dialog.
  void cancelEndsARemoteListing() {
    const std::string good = WriteFile("good.zip", test::SimpleArchive({test::Named("g")}));
    Choose(good);
    Click(w->btnList);
    const QString before = ViewText();

    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QVERIFY(::bind(silent, reinterpret_cast<sockaddr*>(&address), length) == 0);
    QVERIFY(::listen(silent, 4) == 0);
    QVERIFY(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    const QString shown = QStringLiteral("http://127.0.0.1:%1/a.zip").arg(ntohs(address.sin_port));
    w->Edit1->setText(
        QStringLiteral("http://reader:secret@127.0.0.1:%1/a.zip").arg(ntohs(address.sin_port)));
    QString label;
    QWidget* over = nullptr;
    int offCenter = -1;
    QElapsedTimer clock;
    qint64 shownAfter = 0;
    WhenModalOpens<QProgressDialog>([&](QProgressDialog* progress) {
      shownAfter = clock.elapsed();
      label = progress->labelText();
      over = progress->parentWidget();
      QTest::qWait(100);
      // Over the window's middle, its text grown or not.
      offCenter =
          (progress->frameGeometry().center() - w->frameGeometry().center()).manhattanLength();
      for (QPushButton* button : progress->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Cancel")) QTest::mouseClick(button, Qt::LeftButton);
    });
    bool errorShown = false;
    const TModalWatch<QMessageBox> error([&](QMessageBox* box) {
      errorShown = true;
      box->close();
    });
    clock.start();
    Click(w->btnList);
    const qint64 took = clock.elapsed();
    ::close(silent);
    QVERIFY2(label.contains(shown) && !label.contains("secret"), qPrintable(label));
    QCOMPARE(over, static_cast<QWidget*>(w.get()));
    QVERIFY2(offCenter >= 0 && offCenter <= 2, qPrintable(QString::number(offCenter)));
    QVERIFY2(shownAfter >= 450, qPrintable(QString::number(shownAfter)));
    // Cancel's second after the 100 ms above, and a margin for a busy machine.
    QVERIFY2(took < shownAfter + 100 + 1000 + 4000, qPrintable(QString::number(took)));
    QCOMPARE(ViewText(), before);
    // The path box no longer shows the password either.
    QCOMPARE(w->Edit1->text(), shown);
    QTest::qWait(50);
    QVERIFY(!errorShown);
    QVERIFY(!qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()));
  }

  void abortEndsTheProgramWithCodeZero() {
    QProcess child;
    QStringList env = QProcess::systemEnvironment();
    env << "FENDREL_GUI_CHILD=abort" << ("FENDREL_GUI_DIR=" + Q(g_dir.string()));
    child.setEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QByteArray out = child.readAllStandardOutput();
    QVERIFY2(out.contains("dialog shown") && !out.contains("after exec"), out.constData());
  }
};

// In a child process: List on a corrupt archive, then Abort in the error dialog.
static int AbortChild() {
  const std::string corrupt = WriteFile("abort.zip", "not an archive at all, not even close");
  TfmWinFendrel window;
  window.show();
  window.Edit1->setText(QString::fromStdString(corrupt));
  window.btnList->setEnabled(true);
  WhenModalOpens<QMessageBox>([](QMessageBox* box) {
    std::fputs("dialog shown\n", stdout);
    std::fflush(stdout);
    for (QAbstractButton* b : box->buttons())
      if (b->text() == QLatin1String("Abort")) b->click();
  });
  QTest::mouseClick(window.btnList, Qt::LeftButton);
  std::fputs("after exec\n", stdout);
  return 4;
}

// The offscreen platform says so for every window feature it lacks.
static QtMessageHandler g_standardHandler = nullptr;
static void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("This plugin does not support"))) return;
  g_standardHandler(type, context, text);
}

int main(int argc, char** argv) {
  g_standardHandler = qInstallMessageHandler(QuietHandler);
  TApplication app(argc, argv);
  if (qEnvironmentVariable("FENDREL_GUI_CHILD") == QLatin1String("abort")) {
    g_dir = qEnvironmentVariable("FENDREL_GUI_DIR").toStdString();
    return AbortChild();
  }
  g_dir = fs::temp_directory_path() /
          ("fendrel-gui-" + std::to_string(QCoreApplication::applicationPid()));
  fs::create_directories(g_dir);
  WindowTest test;
  const int result = QTest::qExec(&test, argc, argv);
  fs::remove_all(g_dir);
  return result;
}

#include "window_test.moc"
