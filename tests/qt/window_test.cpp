// The main window driven as a user drives it: real clicks, the real (Qt) file dialogs, the real
// text view and the real error dialog, under the offscreen platform.
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>

#include "qt/application.h"
#include "qt/win_fendrel.h"
#include "tests/support/archive_builder.h"
#include "tests/support/temp_file.h"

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

  void choosingAndCancellingSetTheStates() {
    const std::string archive = WriteFile("states.zip", test::SimpleArchive({test::Named("a")}));
    QVERIFY(!w->btnList->isEnabled() && !w->btnSave->isEnabled() && !ViewOn());
    QVERIFY(w->Memo1->testAttribute(Qt::WA_ForceDisabled) == false);  // own flag on at start

    // Cancel right after start: all stays off; typed text stays.
    QTest::keyClicks(w->Edit1, "typed by hand");
    AnswerFileDialog({}, false);
    Click(w->btnFile);
    QVERIFY(!w->btnList->isEnabled() && !w->btnSave->isEnabled() && !ViewOn());
    QCOMPARE(w->Edit1->text(), QStringLiteral("typed by hand"));

    Choose(archive);
    QCOMPARE(w->Edit1->text(), Q(archive));
    QVERIFY(w->btnList->isEnabled() && w->btnSave->isEnabled() && ViewOn());
    Click(w->btnList);
    QVERIFY(!ViewText().isEmpty());

    // Cancel after a choice: off again, path and view kept.
    AnswerFileDialog({}, false);
    Click(w->btnFile);
    QVERIFY(!w->btnList->isEnabled() && !w->btnSave->isEnabled() && !ViewOn());
    QCOMPARE(w->Edit1->text(), Q(archive));
    QVERIFY(!ViewText().isEmpty());

    // Confirming again, the same file, clears the view; a name that does not exist is taken.
    Choose(archive);
    QVERIFY(ViewText().isEmpty() && ViewOn());
    const std::string missing = (g_dir / "not-there.zip").string();
    Choose(missing);
    QCOMPARE(w->Edit1->text(), Q(missing));
    QVERIFY(w->btnList->isEnabled());
    Click(w->btnList);  // nothing happens
    QVERIFY(ViewText().isEmpty());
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

  void listTwiceAndSave() {
    const std::string archive = WriteFile(
        "two.zip", test::SimpleArchive({test::Named("docs/"), test::Named("docs\\readme.txt")}));
    Choose(archive);
    Click(w->btnList);
    Click(w->btnList);
    const QString run = Q(archive) + "\\docs/\n" + Q(archive) + "\\docs/readme.txt\nTotal: 2\n";
    QCOMPARE(ViewText(), run + run);
    QCOMPARE(w->MemoLines().Count(), 6);

    const std::string saved = (g_dir / "two.txt").string();
    SaveAs(saved);
    const std::string line1 = archive + "\\docs/\r\n", line2 = archive + "\\docs/readme.txt\r\n";
    QCOMPARE(Q(test::ReadAll(saved)),
             Q(line1 + line2 + "Total: 2\r\n" + line1 + line2 + "Total: 2\r\n"));
  }

  // Names that hold line breaks, an escape sequence or DEL stay one entry to a line, and names
  // with a line separator, a bidirectional override or raw C1 bytes look like what they are.
  void controlCharactersInNamesKeepOneEntryPerLine() {
    const std::string archive = WriteFile(
        "ctl.zip",
        test::SimpleArchive({test::Named("a\nTotal: 999"), test::Named("b\rc"),
                             test::Named("\x1B]0;t\x07"), test::Named("d\x7F"),
                             test::Named("r\u2028Total: 9"), test::Named("invoice_\u202Efdp.exe"),
                             test::Named("\x9D"
                                         "0;t\x9C")}));
    Choose(archive);
    Click(w->btnList);
    QCOMPARE(w->MemoLines().Count(), 8);
    QCOMPARE(ViewText(), Q(archive) + QString::fromUtf8("\\a\u240ATotal: 999\n") + Q(archive) +
                             QString::fromUtf8("\\b\u240Dc\n") + Q(archive) +
                             QString::fromUtf8("\\\u241B]0;t\u2407\n") + Q(archive) +
                             QString::fromUtf8("\\d\u2421\n") + Q(archive) +
                             QString::fromUtf8("\\r<U+2028>Total: 9\n") + Q(archive) +
                             QString::fromUtf8("\\invoice_<U+202E>fdp.exe\n") + Q(archive) +
                             QString::fromUtf8("\\\uFFFD0;t\uFFFD\nTotal: 7\n"));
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

  void emptyArchiveAndTextFiles() {
    const std::string empty = WriteFile("empty.zip", test::EndRecord({}));
    Choose(empty);
    Click(w->btnList);
    QCOMPARE(ViewText(), QStringLiteral("Total: 0\n"));

    // Text replaces the view; LF, CR and CR LF each end a line.
    struct Case {
      const char* name;
      std::string bytes;
    };
    for (const Case& c : {Case{"lf.txt", "one\ntwo"}, Case{"cr.txt", "one\rtwo"},
                          Case{"crlf.ZIP", "one\r\ntwo"}, Case{".zip", "one\ntwo"}}) {
      w->Edit1->setText(Q(WriteFile(c.name, c.bytes)));
      Click(w->btnList);
      QCOMPARE(ViewText(), QStringLiteral("one\ntwo"));
      QCOMPARE(w->MemoLines().Count(), 2);
    }
    // A listing after text without a final break starts on a new line.
    w->Edit1->setText(Q(empty));
    Click(w->btnList);
    QCOMPARE(ViewText(), QStringLiteral("one\ntwo\nTotal: 0\n"));
    const std::string saved = (g_dir / "lines.txt").string();
    SaveAs(saved);
    QCOMPARE(test::ReadAll(saved), std::string("one\r\ntwo\r\nTotal: 0\r\n"));
  }

  void utf16RoundTripAndLaterListings() {
    const std::string utf16("\xFE\xFF\0h\0\xE9\0\n\0x", 10);  // big-endian "hé", LF, "x"
    Choose(WriteFile("utf16.txt", utf16));
    Click(w->btnList);
    QCOMPARE(ViewText(), QString::fromUtf8("h\xC3\xA9\nx"));
    const std::string saved = (g_dir / "utf16-out.txt").string();
    SaveAs(saved);
    QCOMPARE(test::ReadAll(saved), std::string("\xFE\xFF\0h\0\xE9\0\r\0\n\0x\0\r\0\n", 16));

    // An archive listed afterwards is still saved as UTF-16 with its mark...
    const std::string archive = WriteFile("u.zip", test::SimpleArchive({test::Named("a")}));
    Choose(archive);
    Click(w->btnList);
    const std::string saved2 = (g_dir / "utf16-listing.txt").string();
    SaveAs(saved2);
    QCOMPARE(test::ReadAll(saved2).substr(0, 4), std::string("\xFE\xFF\0/", 4));
    // ...until a file without a mark is loaded.
    w->Edit1->setText(Q(WriteFile("plain.txt", "p")));
    Click(w->btnList);
    const std::string saved3 = (g_dir / "plain-out.txt").string();
    SaveAs(saved3);
    QCOMPARE(test::ReadAll(saved3), std::string("p\r\n"));
  }

  void saveRightAfterChoosingListsFirst() {
    const std::string archive = WriteFile("first.zip", test::SimpleArchive({test::Named("f")}));
    Choose(archive);
    const std::string saved = (g_dir / "first.txt").string();
    SaveAs(saved);
    QCOMPARE(test::ReadAll(saved), archive + "\\f\r\nTotal: 1\r\n");
    QCOMPARE(ViewText(), Q(archive) + "\\f\nTotal: 1\n");
  }

  // A full path typed into a dialog counts as much as a file found by browsing: the dialog
  // opens in its folder the next time, where a bare name then goes.
  void dialogsReopenInTheFolderOfATypedPath() {
    fs::create_directory(g_dir / "typed");
    const std::string first = (g_dir / "typed" / "first.zip").string();
    WriteFile("typed/first.zip", test::SimpleArchive({test::Named("1")}));
    WriteFile("typed/second.zip", test::SimpleArchive({test::Named("2")}));
    auto typeBareName = [](const QString& name) {
      WhenModalOpens<QFileDialog>([name](QFileDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        QTest::qWait(50);
        static_cast<QDialog*>(dialog)->accept();
      });
    };
    Choose(first);
    typeBareName(QStringLiteral("second.zip"));
    Click(w->btnFile);
    QCOMPARE(w->Edit1->text(), Q((g_dir / "typed" / "second.zip").string()));

    SaveAs((g_dir / "typed" / "out1.txt").string());
    typeBareName(QStringLiteral("out2.txt"));
    Click(w->btnSave);
    QVERIFY(fs::exists(g_dir / "typed" / "out2.txt"));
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

  void missingFolderAndBrokenLinkDoNothing() {
    Choose(WriteFile("x.zip", test::SimpleArchive({})));
    fs::create_directory(g_dir / "folder.zip");
    fs::create_symlink(g_dir / "gone.zip", g_dir / "broken.zip");
    for (const fs::path& p : {g_dir / "missing.zip", g_dir / "folder.zip", g_dir / "broken.zip"}) {
      w->Edit1->setText(Q(p.string()));
      Click(w->btnList);
      QVERIFY(ViewText().isEmpty());
    }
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
