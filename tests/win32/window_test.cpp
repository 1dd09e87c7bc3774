// The Windows window driven as a user drives it: real clicks (that respect the enabled chain),
// keys and characters, the system's common dialogs and our error dialog, under Wine.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <ole2.h>
#include <oleacc.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "editor/editor.h"
#include "fendrel_version.h"
#include "listing/listing.h"
#include "names/code_pages.h"
#include "shell/control_table.h"
#include "shell/error_text.h"
#include "tests/support/archive_builder.h"
#include "tests/support/full_archive_builder.h"
#include "tests/support/temp_file.h"
#include "tests/support/window_scenarios.h"
#include "tests/win32/window_driver.h"
#include "win32/memo.h"
#include "win32/resource_ids.h"
#include "win32/wide_text.h"
#include "win32/win_fendrel.h"

namespace fendrel {
namespace {

namespace fs = std::filesystem;
using namespace test;

const std::wstring kOpenTitle = L"Open existing file";
const std::wstring kSaveTitle = L"Save file as";

// The program file's name without its extension: the error dialog's caption.
std::wstring ProgramName() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring name = fs::path(path).stem().wstring();
  return name;
}

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<TfmWinFendrel>(GetModuleHandleW(nullptr));
    fmWinFendrel = window_.get();
    ShowWindow(W().Handle(), SW_SHOWNORMAL);
    UpdateWindow(W().Handle());
    SetForegroundWindow(W().Handle());
    Settle();
  }
  void TearDown() override {
    EXPECT_EQ(AnswersWaiting(), 0u) << "a dialog that was answered for never came";
    window_.reset();
    fmWinFendrel = nullptr;
    Pump(nullptr);
  }

  TfmWinFendrel& W() { return *window_; }
  void Settle() { Pump(W().Handle()); }
  // Until a window has kept its place for a tenth of a second (at most two seconds): under
  // Wine a move goes through the window manager, whose answer comes some time after.
  void SettlePlace(HWND window) {
    RECT last{};
    GetWindowRect(window, &last);
    for (int still = 0, tries = 0; still < 5 && tries < 100; ++tries) {
      Settle();
      Sleep(20);
      RECT now{};
      GetWindowRect(window, &now);
      still = EqualRect(&now, &last) ? still + 1 : 0;
      last = now;
    }
  }
  std::string ViewText() { return W().MemoView().Editor().Text(); }
  bool ViewOn() { return IsWindowEnabled(W().Memo1) && IsWindowEnabled(W().Notebook1); }
  bool Clicked(HWND button) {
    const bool clicked = Click(button);
    Settle();
    return clicked;
  }
  void Choose(const std::string& path) {
    AnswerFileDialog(kOpenTitle, Wide(path));
    ASSERT_TRUE(Clicked(W().btnFile));
  }
  void SaveAs(const std::string& path) {
    AnswerFileDialog(kSaveTitle, Wide(path));
    ASSERT_TRUE(Clicked(W().btnSave));
  }
  // Reads the error dialog's caption and text, checks its buttons, and closes it with Escape.
  void AnswerErrorDialog(std::wstring* text) {
    WhenDialogOpens(ProgramName(), [text](HWND dialog) {
      *text = TextOf(GetDlgItem(dialog, IDC_ERROR_TEXT));
      EXPECT_EQ(TextOf(GetDlgItem(dialog, IDOK)), L"&OK");
      EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_ERROR_ABORT)), L"Abort");
      EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDOK);
      EXPECT_EQ(GetWindow(dialog, GW_OWNER), fmWinFendrel->Handle());  // over the main window
      PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);              // Escape acts as OK
    });
  }

  TempDir dir_;
  std::unique_ptr<TfmWinFendrel> window_;
};

// The Windows window driven through the scenario table, with clicks that respect the enabled
// chain, the system's common dialogs and the error dialog.
class TWin32Driver : public TWindowDriver {
 public:
  explicit TWin32Driver(TfmWinFendrel& window) : w_(window) {}

  void TypePath(const std::string& utf8) override { SetWindowTextW(w_.Edit1, Wide(utf8).c_str()); }
  std::string PathText() override { return Narrow(TextOf(w_.Edit1)); }
  void AnswerFileDialog(const std::optional<std::string>& name) override {
    answers_.push_back(name);
  }
  std::string Click(TButton which) override {
    HWND button = which == TButton::kFile   ? w_.btnFile
                  : which == TButton::kList ? w_.btnList
                                            : w_.btnSave;
    const bool asks = which != TButton::kList && IsWindowEnabled(button);
    const bool answered = asks && !answers_.empty();
    if (answered) {
      const std::optional<std::string> name = answers_.front();
      answers_.pop_front();
      test::AnswerFileDialog(which == TButton::kFile ? kOpenTitle : kSaveTitle,
                             name ? Wide(*name) : std::wstring(), name.has_value());
    }
    std::wstring text;
    WhenDialogOpens(ProgramName(), [&text](HWND dialog) {
      text = TextOf(GetDlgItem(dialog, IDC_ERROR_TEXT));
      PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);  // Escape acts as OK
    });
    test::Click(button);
    Pump(w_.Handle());
    // The file dialog's answer goes first; the error dialog's waits behind it, and may never
    // be asked for.
    EXPECT_LE(AnswersWaiting(), 1u) << "the file dialog never came";
    ForgetAnswers();
    return Narrow(text);
  }
  TStates States() override {
    return {IsWindowEnabled(w_.btnList) != FALSE, IsWindowEnabled(w_.btnSave) != FALSE,
            IsWindowEnabled(w_.Memo1) && IsWindowEnabled(w_.Notebook1)};
  }
  std::string ViewText() override { return w_.MemoView().Editor().Text(); }
  bool AllAnswered() const { return answers_.empty(); }

 private:
  TfmWinFendrel& w_;
  std::deque<std::optional<std::string>> answers_;
};

TEST_F(Win32WindowTest, EveryScenario) {
  for (const TScenario& scenario : WindowScenarios()) {
    SCOPED_TRACE(scenario.name);
    TearDown();
    SetUp();
    TempDir dir;
    TWin32Driver driver(W());
    for (const std::string& failure : RunScenario(driver, scenario, dir.Path()))
      ADD_FAILURE() << failure;
    EXPECT_TRUE(driver.AllAnswered()) << "a dialog answer was never asked for";
  }
}

// The program file's version resource carries the project's version and names.
TEST(Win32ResourcesTest, VersionResourceFromTheProjectVersion) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  DWORD ignored = 0;
  std::vector<char> info(GetFileVersionInfoSizeW(self, &ignored));
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoW(self, 0, static_cast<DWORD>(info.size()), info.data()));
  auto value = [&](const wchar_t* name) {
    wchar_t* text = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &length))
      return std::string();
    return Narrow(std::wstring(text, length > 0 ? length - 1 : 0));
  };
  EXPECT_EQ(value(L"FileVersion"), FENDREL_VERSION_TEXT);
  EXPECT_EQ(value(L"ProductVersion"), FENDREL_VERSION_TEXT);
  EXPECT_EQ(value(L"ProductName"), "Fendrel");
  EXPECT_EQ(value(L"OriginalFilename"), "fendrel.exe");
  EXPECT_EQ(value(L"LegalCopyright"), "Copyright (c) 2026 The Fendrel developers");
  EXPECT_FALSE(value(L"FileDescription").empty());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(fs::path(path), std::ios::binary) << bytes;
}

// Keys as the message loop sees them first, with the modifiers held.
bool LoopKey(TfmWinFendrel& window, HWND target, WPARAM key, bool ctrl, bool shift) {
  bool taken = false;
  WithModifiers(ctrl, shift, [&] {
    MSG message{target, WM_KEYDOWN, key, 1, 0, {}};
    taken = window.PreTranslateMessage(&message);
  });
  return taken;
}

// A key pressed and let go, through the window's message loop as the user's keys go.
void PressKey(HWND target, WPARAM key) {
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

// "..." takes no focus: screen readers hear of Ctrl+O in its accessible description.
// WCAG's contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double Contrast(COLORREF a, COLORREF b) {
  auto luminance = [](COLORREF c) {
    auto channel = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) +
           0.0722 * channel(GetBValue(c));
  };
  const double x = luminance(a) + 0.05;
  const double y = luminance(b) + 0.05;
  return std::max(x, y) / std::min(x, y);
}

// Under a dark scheme the "Zip file:" label is drawn in the face's own text colour on the face,
// as readable as the system's own dialogs, not in a fixed grey.
TEST_F(Win32WindowTest, TheLabelIsReadableUnderADarkScheme) {
  const int elements[] = {COLOR_BTNFACE, COLOR_BTNTEXT};
  const COLORREF before[] = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT)};
  const COLORREF dark[] = {RGB(32, 32, 32), RGB(230, 230, 230)};
  ASSERT_TRUE(SetSysColors(2, elements, dark));
  HDC dc = CreateCompatibleDC(nullptr);
  const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(W().Handle(), WM_CTLCOLORSTATIC,
                                                           reinterpret_cast<WPARAM>(dc),
                                                           reinterpret_cast<LPARAM>(W().Label1)));
  const COLORREF text = GetTextColor(dc);
  const COLORREF back = GetBkColor(dc);
  LOGBRUSH face{};
  GetObjectW(brush, sizeof face, &face);
  DeleteDC(dc);
  SetSysColors(2, elements, before);
  EXPECT_EQ(back, dark[0]);
  EXPECT_EQ(face.lbColor, dark[0]);
  EXPECT_GE(Contrast(text, back), 4.5) << std::hex << text << " on " << back;
}

TEST_F(Win32WindowTest, TheFileButtonTellsScreenReadersItsShortcut) {
  IAccessible* button = nullptr;
  ASSERT_TRUE(
      SUCCEEDED(AccessibleObjectFromWindow(W().btnFile, static_cast<DWORD>(OBJID_CLIENT),
                                           IID_IAccessible, reinterpret_cast<void**>(&button))));
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR description = nullptr;
  const HRESULT got = button->get_accDescription(self, &description);
  button->Release();
  const std::wstring text = description ? std::wstring(description) : std::wstring();
  if (description) SysFreeString(description);
  // Wine's accessibility layer reads no annotations: the description shows on Windows only.
  if (got != S_OK) GTEST_SKIP() << "this system's accessibility layer reads no annotations";
  EXPECT_EQ(text, L"Open a ZIP file (Ctrl+O)");
}

// Without a mouse: Ctrl+O from anywhere in the window runs "...", which takes no focus, as its
// click does; the focus is then in the path box, where Enter lists; Tab, Tab reaches Save TXT,
// and Space saves under the name typed into the dialog.
TEST_F(Win32WindowTest, CtrlORunsTheOpenDialogFromAnywhere) {
  const std::string archive = dir_.Write("keys.zip", SimpleArchive({Named("a.txt")}));
  SetFocus(W().Edit1);
  AnswerFileDialog(kOpenTitle, Wide(archive));
  ASSERT_TRUE(LoopKey(W(), W().Edit1, 'O', true, false));
  Settle();
  EXPECT_EQ(TextOf(W().Edit1), Wide(archive));
  EXPECT_TRUE(IsWindowEnabled(W().btnList) && IsWindowEnabled(W().btnSave));
  EXPECT_EQ(GetFocus(), W().Edit1);
  PressKey(W().Edit1, VK_RETURN);
  Settle();
  EXPECT_EQ(ViewText(), archive + "\\a.txt\nTotal: 1\n");
  PressKey(GetFocus(), VK_TAB);
  Settle();
  PressKey(GetFocus(), VK_TAB);
  Settle();
  ASSERT_EQ(GetFocus(), W().btnSave);
  const std::string saved = (dir_.Path() / "keys-saved.txt").string();
  AnswerFileDialog(kSaveTitle, Wide(saved));
  PressKey(W().btnSave, VK_SPACE);
  Settle();
  EXPECT_EQ(ReadAll(saved), archive + "\\a.txt\r\nTotal: 1\r\n");
}

// "Open with", then Find: Ctrl+F, a word, Find Next selects it, Cancel gives the view the
// focus, and typing replaces the match.
TEST_F(Win32WindowTest, OpenWithThenFindAndReplaceByTyping) {
  const std::string archive =
      dir_.Write("find.zip", SimpleArchive({Named("docs/readme.txt"), Named("b.txt")}));
  W().OpenWhenShown(Wide(archive));
  Settle();
  EXPECT_EQ(TextOf(W().Edit1), Wide(archive));
  EXPECT_TRUE(IsWindowEnabled(W().btnList) && IsWindowEnabled(W().btnSave) && ViewOn());
  EXPECT_EQ(W().MemoLines().Count(), 3);
  SetFocus(W().Memo1);
  Key(W().Memo1, VK_HOME, true);
  ASSERT_TRUE(LoopKey(W(), W().Memo1, 'F', true, false));
  Settle();
  HWND find = W().FindDialog();
  ASSERT_TRUE(find);
  SetDlgItemTextW(find, 0x0480, L"README");  // the dialog's "Find what" box, edt1
  // Over the first line, where the match is: Find Next moves it off, as Notepad does.
  POINT firstLine{0, 0};
  ClientToScreen(W().Memo1, &firstLine);
  SetWindowPos(find, nullptr, firstLine.x, firstLine.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The window manager answers a move later; its answer must not undo the dialog's own move.
  SettlePlace(find);
  SendMessageW(find, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  Settle();
  SettlePlace(find);
  EXPECT_EQ(W().MemoView().Editor().SelectedText(), u"readme");
  {
    const TRect caret = W().MemoView().Editor().CaretRect();
    POINT at{0, caret.y};
    ClientToScreen(W().Memo1, &at);
    RECT frame{};
    GetWindowRect(find, &frame);
    EXPECT_TRUE(frame.bottom <= at.y || frame.top >= at.y + caret.height)
        << frame.top << "," << frame.bottom << " over " << at.y << "," << caret.height;
  }
  SendMessageW(find, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  Settle();
  EXPECT_EQ(W().FindDialog(), nullptr);
  EXPECT_EQ(GetFocus(), W().Memo1);
  Type(W().Memo1, L"X");
  const std::string saved = (dir_.Path() / "found.txt").string();
  SaveAs(saved);
  EXPECT_EQ(ReadAll(saved), archive + "\\docs/X.txt\r\n" + archive + "\\b.txt\r\nTotal: 2\r\n");
  // F3 searches again: nothing is left to find, which the system's beep says.
  ASSERT_TRUE(LoopKey(W(), W().Memo1, VK_F3, false, false));
  EXPECT_TRUE(W().MemoView().Editor().SelectedText().empty());  // "readme" is gone now
}

// A file dropped on the window is listed as "Open with" lists it.
TEST_F(Win32WindowTest, ADroppedFileIsListed) {
  const std::string archive = dir_.Write("drop.zip", SimpleArchive({Named("d")}));
  const std::wstring wide = Wide(archive);
  const std::size_t bytes = sizeof(DROPFILES) + (wide.size() + 2) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  std::copy(wide.begin(), wide.end(),
            reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(files) + sizeof(DROPFILES)));
  GlobalUnlock(memory);
  SendMessageW(W().Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  Settle();
  EXPECT_EQ(TextOf(W().Edit1), wide);
  EXPECT_EQ(ViewText(), archive + "\\d\nTotal: 1\n");
}

// What OLE hands a drop target for what the clipboard holds: the same data object a drag from
// another program brings.
IDataObject* DataOf(UINT format, const void* bytes, std::size_t size) {
  HGLOBAL memory = GlobalAlloc(GHND, size);
  std::memcpy(GlobalLock(memory), bytes, size);
  GlobalUnlock(memory);
  if (!OpenClipboard(nullptr)) return nullptr;
  EmptyClipboard();
  SetClipboardData(format, memory);
  CloseClipboard();
  IDataObject* data = nullptr;
  return OleGetClipboard(&data) == S_OK ? data : nullptr;
}

// Through OLE, as Explorer and browsers drop: a file, and a link to an archive on a web server,
// are listed; other text is refused while it is dragged over the window.
TEST_F(Win32WindowTest, ADroppedFileOrLinkIsListedThroughOle) {
  IDropTarget* target = W().DropTarget();
  ASSERT_TRUE(target) << "the window is no OLE drop target";
  auto drop = [&](IDataObject* data) {
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(data, 0, POINTL{0, 0}, &effect);
    const DWORD entered = effect;
    if (entered != DROPEFFECT_NONE) {
      effect = DROPEFFECT_COPY;
      target->Drop(data, 0, POINTL{0, 0}, &effect);
    } else {
      target->DragLeave();
    }
    data->Release();
    Settle();
    return entered;
  };
  const std::string archive = dir_.Write("ole.zip", SimpleArchive({Named("o")}));
  const std::wstring wide = Wide(archive);
  std::vector<char> files(sizeof(DROPFILES) + (wide.size() + 2) * sizeof(wchar_t), 0);
  auto* header = reinterpret_cast<DROPFILES*>(files.data());
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  std::memcpy(files.data() + sizeof(DROPFILES), wide.c_str(), wide.size() * sizeof(wchar_t));
  IDataObject* file = DataOf(CF_HDROP, files.data(), files.size());
  ASSERT_TRUE(file);
  EXPECT_EQ(drop(file), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(ViewText(), archive + "\\o\nTotal: 1\n");
  const std::wstring words = L"just some words";
  IDataObject* text = DataOf(CF_UNICODETEXT, words.c_str(), (words.size() + 1) * sizeof(wchar_t));
  ASSERT_TRUE(text);
  EXPECT_EQ(drop(text), static_cast<DWORD>(DROPEFFECT_NONE));
  const char* http = std::getenv("FENDREL_TEST_HTTP");
  if (!http) GTEST_SKIP() << "the link needs tests/remote/web_server.py";
  std::ofstream(fs::path(std::getenv("FENDREL_TEST_WWW")) / "dropped.zip", std::ios::binary)
      << SimpleArchive({Named("linked.txt")});
  // A browser gives the address and, on the next line, the link's title.
  const std::wstring link = Wide(std::string(http) + "/files/dropped.zip") + L"\r\nThe title";
  IDataObject* address = DataOf(CF_UNICODETEXT, link.c_str(), (link.size() + 1) * sizeof(wchar_t));
  ASSERT_TRUE(address);
  EXPECT_EQ(drop(address), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(ViewText(), std::string(http) + "/files/dropped.zip\\linked.txt\nTotal: 1\n");
}

// From the web server that tests/remote/web_server.py starts (skipped without it): the same
// lines as for the file, each with the address in place of the path.
TEST_F(Win32WindowTest, ListsAnArchiveFromAWebServer) {
  const char* http = std::getenv("FENDREL_TEST_HTTP");
  if (!http) GTEST_SKIP() << "run under tests/remote/web_server.py";
  const std::string bytes = SimpleArchive({Named("first.txt"), Named("dir/second.txt")});
  const std::string local = dir_.Write("served.zip", bytes);
  std::ofstream(fs::path(std::getenv("FENDREL_TEST_WWW")) / "served.zip", std::ios::binary)
      << bytes;
  Choose(local);
  ASSERT_TRUE(Clicked(W().btnList));
  std::string expected = ViewText();
  const std::string address = std::string(http) + "/files/served.zip";
  for (std::size_t at = expected.find(local); at != std::string::npos;
       at = expected.find(local, at + address.size()))
    expected.replace(at, local.size(), address);
  W().MemoLines().Clear();
  // A whole address set into the path box at once is taken as pasted: it lists at once.
  SetWindowTextW(W().Edit1, Wide(address).c_str());
  Settle();
  EXPECT_EQ(ViewText(), expected);
}

// A web address typed into the path box of a window just started, and Enter, lists it, List
// being off until then; so does one pasted in. A local path typed there keeps List off.
TEST_F(Win32WindowTest, ATypedOrPastedWebAddressLists) {
  const char* http = std::getenv("FENDREL_TEST_HTTP");
  if (!http) GTEST_SKIP() << "run under tests/remote/web_server.py";
  std::ofstream(fs::path(std::getenv("FENDREL_TEST_WWW")) / "typed.zip", std::ios::binary)
      << SimpleArchive({Named("typed.txt")});
  const std::string address = std::string(http) + "/files/typed.zip";
  const std::string listed = address + "\\typed.txt\nTotal: 1\n";
  ASSERT_FALSE(IsWindowEnabled(W().btnList));
  SetFocus(W().Edit1);
  Type(W().Edit1, L"C:\\no\\such.zip");
  PressKey(W().Edit1, VK_RETURN);
  Settle();
  EXPECT_FALSE(IsWindowEnabled(W().btnList));
  SendMessageW(W().Edit1, EM_SETSEL, 0, -1);
  SendMessageW(W().Edit1, WM_CLEAR, 0, 0);
  Type(W().Edit1, Wide(address));
  Settle();
  EXPECT_FALSE(IsWindowEnabled(W().btnList));
  PressKey(W().Edit1, VK_RETURN);
  Settle();
  EXPECT_TRUE(IsWindowEnabled(W().btnList));
  EXPECT_EQ(ViewText(), listed);
  // Pasted into an emptied box: listed at once, in place of the view's lines.
  SendMessageW(W().Edit1, EM_SETSEL, 0, -1);
  SendMessageW(W().Edit1, WM_CLEAR, 0, 0);
  ASSERT_TRUE(OpenClipboard(W().Handle()));
  EmptyClipboard();
  const std::wstring wide = Wide(address);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(memory), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
  SendMessageW(W().Edit1, WM_PASTE, 0, 0);
  Settle();
  EXPECT_EQ(ViewText(), listed);
}

// An archive that comes slowly: after half a second a progress dialog over the disabled
// window; Cancel ends the listing and leaves the view as it was, with no error dialog.
TEST_F(Win32WindowTest, CancelEndsARemoteListing) {
  const char* http = std::getenv("FENDREL_TEST_HTTP");
  if (!http) GTEST_SKIP() << "run under tests/remote/web_server.py";
  const std::string local = dir_.Write("here.zip", SimpleArchive({Named("kept.txt")}));
  Choose(local);
  ASSERT_TRUE(Clicked(W().btnList));
  const std::string before = ViewText();
  // More than the tail the first request asks for, at 8 KB a second.
  std::ofstream(fs::path(std::getenv("FENDREL_TEST_WWW")) / "slow.zip", std::ios::binary)
      << std::string(300000, 'z');
  bool ownerOff = false;
  std::wstring text;
  WhenDialogOpens(L"Fendrel", [&](HWND dialog) {
    ownerOff = !IsWindowEnabled(W().Handle());
    text = TextOf(GetDlgItem(dialog, IDC_PROGRESS_TEXT));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  // Typed, not pasted: a paste would list at once, in place of the view's lines.
  SendMessageW(W().Edit1, EM_SETSEL, 0, -1);
  SendMessageW(W().Edit1, WM_CLEAR, 0, 0);
  Type(W().Edit1, Wide(std::string(http) + "/slow/slow.zip"));
  Settle();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Clicked(W().btnList));
  // The dialog's half second, Cancel's second, and a margin for a busy machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500 + 1000 + 4000));
  EXPECT_TRUE(ownerOff);
  EXPECT_EQ(text.rfind(L"Reading " + Wide(std::string(http) + "/slow/slow.zip") + L"\n", 0), 0u)
      << Narrow(text);
  EXPECT_TRUE(IsWindowEnabled(W().Handle()));
  EXPECT_EQ(ViewText(), before);
}

// A long path does not push the error dialog off the screen: it is at most 5/8 of the work
// area wide, whole on the monitor, and the path breaks inside itself; its text is unchanged.
TEST_F(Win32WindowTest, TheErrorDialogFitsTheScreenForALongPath) {
  const fs::path folder = dir_.Path() / std::string(150, 'f');
  fs::create_directories(folder);
  const std::string corrupt = (folder / "corrupt.zip").string();
  WriteFileBytes(corrupt, std::string(100, 'x'));
  Choose(corrupt);
  RECT shown{};
  std::wstring text;
  WhenDialogOpens(ProgramName(), [&](HWND dialog) {
    GetWindowRect(dialog, &shown);
    text = TextOf(GetDlgItem(dialog, IDC_ERROR_TEXT));
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  ASSERT_TRUE(Clicked(W().btnList));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(W().Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT work = monitor.rcWork;
  EXPECT_LE(shown.right - shown.left, (work.right - work.left) * 5 / 8);
  EXPECT_GE(shown.left, work.left);
  EXPECT_LE(shown.right, work.right);
  EXPECT_GE(shown.top, work.top);
  EXPECT_LE(shown.bottom, work.bottom);
  EXPECT_EQ(Narrow(text), ErrorDialogText("Corrupt ZIP file " + corrupt));
}

// The view's context menu's submenu of that title, or none.
HMENU Submenu(HMENU menu, const std::wstring& title) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 63, MF_BYPOSITION);
    if (title == text) return GetSubMenu(menu, i);
  }
  return nullptr;
}

// A submenu's item at a place: its caption, its id, and whether it is checked.
struct TMenuItem {
  std::wstring caption;
  UINT id = 0;
  bool checked = false;
};
TMenuItem MenuItemAt(HMENU submenu, int at) {
  wchar_t text[64] = {};
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING | MIIM_STATE | MIIM_ID;
  info.dwTypeData = text;
  info.cch = 63;
  GetMenuItemInfoW(submenu, static_cast<UINT>(at), TRUE, &info);
  return {text, info.wID, (info.fState & MFS_CHECKED) != 0};
}

// The id of a submenu's item, by its caption, and whether it is checked.
std::pair<UINT, bool> MenuItem(HMENU submenu, const std::wstring& caption) {
  for (int i = 0; submenu && i < GetMenuItemCount(submenu); ++i) {
    const TMenuItem item = MenuItemAt(submenu, i);
    if (item.caption == caption) return {item.id, item.checked};
  }
  return {0, false};
}

// Archives inside archives: off at first, then chosen from the view's menu, which lists the
// archive again with them and holds for the next List.
TEST_F(Win32WindowTest, InnerArchivesAreChosenFromTheViewsMenu) {
  const std::string archive =
      dir_.Write("outer.zip", StoredArchive({{"lib/a.jar", StoredArchive({{"in.txt", "i"}})}}));
  Choose(archive);
  ASSERT_TRUE(Clicked(W().btnList));
  EXPECT_EQ(ViewText(), archive + "\\lib/a.jar\nTotal: 1\n");
  HMENU menu = W().MemoView().MakeContextMenu();
  HMENU nesting = Submenu(menu, L"&Archives Inside Archives");
  EXPECT_TRUE(MenuItem(nesting, L"Not Listed").second);
  const UINT listed = MenuItem(nesting, L"Listed").first;
  DestroyMenu(menu);
  ASSERT_NE(listed, 0u);
  W().MemoView().RunContextMenuItem(listed);
  const std::string nested =
      archive + "\\lib/a.jar\n" + archive + "\\lib/a.jar\\in.txt\nTotal: 2\n";
  EXPECT_EQ(ViewText(), nested);
  Choose(archive);
  ASSERT_TRUE(Clicked(W().btnList));
  EXPECT_EQ(ViewText(), nested);
}

// The view's menu offers the code page for an archive whose names are in a legacy one; a
// choice lists the archive again in place of its lines. Other archives offer nothing.
TEST_F(Win32WindowTest, TheCodePageOfNamesIsChosenFromTheViewsMenu) {
  // The submenu's captions, the one checked, and the id of the caption asked for.
  struct TSeen {
    std::vector<std::wstring> captions;
    std::wstring checked;
    UINT id = 0;
  };
  auto look = [this](const std::wstring& want) {
    TSeen seen;
    HMENU menu = W().MemoView().MakeContextMenu();
    HMENU submenu = Submenu(menu, L"Code Pa&ge of Names");
    for (int i = 0; submenu && i < GetMenuItemCount(submenu); ++i) {
      const TMenuItem item = MenuItemAt(submenu, i);
      seen.captions.push_back(item.caption);
      if (item.checked) seen.checked = item.caption;
      if (item.caption == want) seen.id = item.id;
    }
    DestroyMenu(menu);
    return seen;
  };
  const std::string archive =
      dir_.Write("japanese.zip",
                 SimpleArchive({Named("\x95\x5c\x8e\xa6.txt"), Named("\x8e\xca\x90\x5e.jpg")}));
  Choose(archive);
  ASSERT_TRUE(Clicked(W().btnList));
  const std::string japanese = archive + "\\表示.txt\n" + archive + "\\写真.jpg\nTotal: 2\n";
  EXPECT_EQ(ViewText(), japanese);
  TSeen seen = look(L"Simplified Chinese (936)");
  ASSERT_EQ(seen.captions.size(), LegacyCodePages().size() + 1);
  EXPECT_EQ(seen.captions[0], L"Automatic");
  EXPECT_EQ(seen.checked, L"Automatic");
  W().MemoView().RunContextMenuItem(seen.id);
  EXPECT_EQ(ViewText(), archive + "\\昞帵.txt\n" + archive + "\\幨恀.jpg\nTotal: 2\n");
  seen = look(L"Automatic");
  EXPECT_EQ(seen.checked, L"Simplified Chinese (936)");
  W().MemoView().RunContextMenuItem(seen.id);
  EXPECT_EQ(ViewText(), japanese);
  // A long listing read again in another page stays where the user was.
  std::vector<CentralHeaderFields> many;
  for (int i = 0; i < 300; ++i)
    many.push_back(Named("\x95\x5c\x8e\xa6" + std::to_string(i) + ".txt"));
  Choose(dir_.Write("many.zip", SimpleArchive(many)));
  ASSERT_TRUE(Clicked(W().btnList));
  W().MemoView().Editor().ScrollTo(100);
  W().MemoView().RunContextMenuItem(look(L"Simplified Chinese (936)").id);
  EXPECT_EQ(W().MemoView().Editor().FirstVisibleLine(), 100);
  Choose(dir_.Write("plain.zip", SimpleArchive({Named("a.txt")})));
  ASSERT_TRUE(Clicked(W().btnList));
  EXPECT_TRUE(look(L"").captions.empty());
}

// A control switched off with the focus passes it on, to the path box here: a cancelled choice
// switches off List, Save TXT and the view.
TEST_F(Win32WindowTest, ACancelledChoicePassesTheFocusOn) {
  const std::string archive = dir_.Write("focus.zip", SimpleArchive({Named("a")}));
  Choose(archive);
  for (HWND focused : {W().btnList, W().Memo1}) {
    SetFocus(focused);
    ASSERT_EQ(GetFocus(), focused);
    AnswerFileDialog(kOpenTitle, L"", false);
    ASSERT_TRUE(Clicked(W().btnFile));
    EXPECT_FALSE(IsWindowEnabled(W().btnList));
    EXPECT_EQ(GetFocus(), W().Edit1);
    Choose(archive);
  }
}

// Widened step by step, the panel is one clean surface: where its right edge was, its face.
// The window stands at the work area's left edge first, so that every pixel read lies on the
// screen wherever the window manager first put it.
TEST_F(Win32WindowTest, TheWidenedPanelKeepsNoOldEdges) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(W().Handle(), GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(W().Handle(), GWL_EXSTYLE));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(W().Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT work = monitor.rcWork;
  std::vector<int> oldEdges;
  for (int width : {700, 900, 1000, 1100}) {
    RECT panel{};
    GetClientRect(W().Panel1, &panel);
    oldEdges.push_back(panel.right - 1);
    RECT outer{0, 0, width, 500};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    SetWindowPos(W().Handle(), nullptr, work.left, work.top, outer.right - outer.left,
                 outer.bottom - outer.top, SWP_NOZORDER);
    UpdateWindow(W().Handle());
    Settle();
  }
  RECT panel{};
  GetClientRect(W().Panel1, &panel);
  RECT onScreen = panel;
  MapWindowPoints(W().Panel1, nullptr, reinterpret_cast<POINT*>(&onScreen), 2);
  ASSERT_GE(onScreen.left, work.left);
  ASSERT_LE(onScreen.right, work.right) << "the widened panel does not fit on the screen";
  HDC dc = GetDC(W().Panel1);
  const COLORREF face = GetPixel(dc, panel.right / 2, 3);
  for (int x : oldEdges)
    EXPECT_EQ(GetPixel(dc, x, panel.bottom / 2 + 12), face) << "an old edge at x = " << x;
  EXPECT_NE(GetPixel(dc, panel.right - 1, panel.bottom / 2 + 12), face);  // the new edge
  ReleaseDC(W().Panel1, dc);
}

RECT ClientOf(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return r;
}

RECT PlaceIn(HWND w, HWND parent) {
  RECT r{};
  GetWindowRect(w, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// At any dpi the window lies whole on the work area, never smaller than designed: on Xvfb's
// 1280 by 800 screen it is at its designed place at 96 and 120 dpi, and moves in at 144 (the
// run at 144 dpi is this test alone; at 192 the window is taller than that screen).
TEST_F(Win32WindowTest, TheWindowLiesWholeOnTheWorkArea) {
  const int ppi = W().PixelsPerInch();
  if (const char* expected = std::getenv("FENDREL_EXPECT_PPI")) {
    EXPECT_EQ(ppi, std::atoi(expected));
  }
  RECT outer{};
  GetWindowRect(W().Handle(), &outer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(W().Handle(), MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT work = monitor.rcWork;
  const bool fitsAcross = outer.right - outer.left <= work.right - work.left;
  const bool fitsDown = outer.bottom - outer.top <= work.bottom - work.top;
  if (fitsAcross) {
    EXPECT_GE(outer.left, work.left);
    EXPECT_LE(outer.right, work.right);
  } else {
    EXPECT_EQ(outer.left, work.left);
  }
  if (fitsDown) {
    EXPECT_GE(outer.top, work.top);
    EXPECT_LE(outer.bottom, work.bottom);
  } else {
    EXPECT_EQ(outer.top, work.top);
  }
  const RECT client = ClientOf(W().Handle());
  EXPECT_EQ(client.right, Scaled(640, ppi));
  EXPECT_EQ(client.bottom, Scaled(480, ppi));
  if (ppi <= 120) {
    EXPECT_EQ(std::make_pair(outer.left, outer.top), std::make_pair(548L, 32L));
  }
  if (ppi >= 144) {
    EXPECT_LT(outer.left, 548L);
  }
}

// 512 by 384 with a 50-pixel panel at 96 dpi, 640 by 480 with 63 at 120. The run at 120 dpi
// sets FENDREL_EXPECT_PPI, so that the prefix's setting is shown to reach the program.
TEST_F(Win32WindowTest, SizesFollowTheScreenAndTheResizeRule) {
  const int ppi = W().PixelsPerInch();
  if (const char* expected = std::getenv("FENDREL_EXPECT_PPI")) {
    EXPECT_EQ(ppi, std::atoi(expected));
  }
  const RECT client = ClientOf(W().Handle());
  EXPECT_EQ(client.right, Scaled(640, ppi));
  EXPECT_EQ(client.bottom, Scaled(480, ppi));
  EXPECT_EQ(ClientOf(W().Panel1).bottom, Scaled(63, ppi));
  if (ppi == 96) {
    EXPECT_EQ(std::make_pair(client.right, client.bottom), std::make_pair(512L, 384L));
  } else if (ppi == 120) {
    EXPECT_EQ(std::make_pair(client.right, client.bottom), std::make_pair(640L, 480L));
  }
  RECT outerPlace{};
  GetWindowRect(W().Handle(), &outerPlace);
  EXPECT_EQ(std::make_pair(outerPlace.left, outerPlace.top), std::make_pair(548L, 32L));
  const RECT list = PlaceIn(W().btnList, W().Panel1);
  EXPECT_EQ(list.left, Scaled(472, ppi));
  EXPECT_EQ(list.top, Scaled(8, ppi));

  // Resizing: the panel keeps its height and spans the width, the view takes the rest, the
  // row keeps its place.
  RECT outer{0, 0, 900, 700};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(W().Handle(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(W().Handle(), GWL_EXSTYLE)));
  SetWindowPos(W().Handle(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER);
  Settle();
  const RECT after = ClientOf(W().Handle());
  const int panel = Scaled(63, ppi);
  EXPECT_EQ(ClientOf(W().Panel1).right, after.right);
  EXPECT_EQ(ClientOf(W().Panel1).bottom, panel);
  const RECT notebook = PlaceIn(W().Notebook1, W().Handle());
  EXPECT_EQ(notebook.top, panel);
  EXPECT_EQ(notebook.bottom, after.bottom);
  EXPECT_EQ(PlaceIn(W().Memo1, W().Notebook1).right, after.right);
  EXPECT_EQ(PlaceIn(W().btnList, W().Panel1).left, list.left);
}

TEST_F(Win32WindowTest, CaptionsStatesAndTabOrder) {
  EXPECT_EQ(TextOf(W().Handle()), L"Fendrel - List files in a .zip Package");
  EXPECT_EQ(TextOf(W().Label1), L"Zip file:");
  EXPECT_EQ(TextOf(W().btnFile), L"...");
  EXPECT_EQ(TextOf(W().btnList), L"List");
  EXPECT_EQ(TextOf(W().btnSave), L"Save TXT");
  EXPECT_FALSE(IsWindowEnabled(W().btnList) || IsWindowEnabled(W().btnSave) || ViewOn());
  // The view's own flag is on; it is off through its container.
  EXPECT_TRUE(IsWindowEnabled(W().Memo1));
  EXPECT_FALSE(W().MemoView().Enabled());
  // The label is one line, as wide as its caption.
  const RECT label = ClientOf(W().Label1);
  EXPECT_LT(label.bottom, 2 * Scaled(14, W().PixelsPerInch()));
  EXPECT_GT(label.right, 0);

  // With the buttons and the view off, Tab stays in the path box.
  SetFocus(W().Edit1);
  EXPECT_EQ(GetNextDlgTabItem(W().Handle(), W().Edit1, FALSE), W().Edit1);
  AnswerFileDialog(kOpenTitle, Wide((dir_.Path() / "tab.zip").string()));
  ASSERT_TRUE(Clicked(W().btnFile));
  std::vector<HWND> order;
  HWND at = W().Edit1;
  for (int i = 0; i < 4; ++i) order.push_back(at = GetNextDlgTabItem(W().Handle(), at, FALSE));
  EXPECT_EQ(order, (std::vector<HWND>{W().btnList, W().btnSave, W().Memo1, W().Edit1}));
  EXPECT_EQ(GetWindowLongW(W().btnFile, GWL_STYLE) & WS_TABSTOP, 0);
  // The speed button never takes the focus, even when clicked.
  SetFocus(W().Edit1);
  AnswerFileDialog(kOpenTitle, L"", false);
  SendMessageW(W().btnFile, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(W().btnFile, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  Settle();
  EXPECT_NE(GetFocus(), W().btnFile);
}

// The common dialog adds no extension of its own.
TEST_F(Win32WindowTest, ANameWithoutAnExtensionIsSavedAsTyped) {
  Choose(dir_.Write("plain.txt", "p"));
  ASSERT_TRUE(Clicked(W().btnList));
  const fs::path bare = dir_.Path() / "no-extension";
  SaveAs(bare.string());
  EXPECT_TRUE(fs::exists(bare));
  EXPECT_FALSE(fs::exists(bare.string() + ".txt"));
}

TEST_F(Win32WindowTest, TypingInTheViewIsSaved) {
  const std::string archive = dir_.Write("edit.zip", SimpleArchive({Named("a.txt")}));
  Choose(archive);
  ASSERT_TRUE(Clicked(W().btnList));
  SendMessageW(W().Memo1, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(W().Memo1, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(GetFocus(), W().Memo1);
  Key(W().Memo1, VK_END);
  Key(W().Memo1, VK_BACK);
  Key(W().Memo1, VK_END, true);
  Type(W().Memo1, L"typed\r!");
  Key(W().Memo1, 'Z', true);  // undo takes the last step: the "!" typed after Return
  Settle();
  const std::string saved = (dir_.Path() / "edited.txt").string();
  SaveAs(saved);
  EXPECT_EQ(ReadAll(saved), archive + "\\a.tx\r\nTotal: 1\r\ntyped\r\n");
}

// Scroll bars with ranges beyond 16 bits, the wheel, and the clipboard as Windows has it.
TEST_F(Win32WindowTest, ViewScrollsAndCopiesAsWindowsDoes) {
  std::string text;
  for (int i = 0; i < 70000; ++i) text += "line " + std::to_string(i) + "\n";
  Choose(dir_.Write("many.txt", text));
  ASSERT_TRUE(Clicked(W().btnList));
  TEditor& editor = W().MemoView().Editor();
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_RANGE | SIF_PAGE;
  ASSERT_TRUE(GetScrollInfo(W().Memo1, SB_VERT, &bar));
  EXPECT_EQ(bar.nMax - static_cast<int>(bar.nPage) + 1, editor.LineCount() - editor.VisibleLines());
  EXPECT_GT(bar.nMax, 65535);
  EXPECT_FALSE(GetScrollInfo(W().Memo1, SB_HORZ, &bar) && bar.nMax >= static_cast<int>(bar.nPage))
      << "no horizontal bar for lines that fit";
  SendMessageW(W().Memo1, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(editor.FirstVisibleLine(), editor.LineCount() - editor.VisibleLines());
  const int bottom = editor.FirstVisibleLine();
  SendMessageW(W().Memo1, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  EXPECT_EQ(editor.FirstVisibleLine(), bottom - static_cast<int>(lines));

  SetFocus(W().Memo1);
  Key(W().Memo1, VK_HOME, true);
  Key(W().Memo1, VK_DOWN, false, true);
  Key(W().Memo1, VK_DOWN, false, true);
  Key(W().Memo1, 'C', true);
  ASSERT_TRUE(OpenClipboard(W().Handle()));
  const auto* copied = static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  EXPECT_EQ(std::wstring(copied ? copied : L""), L"line 0\r\nline 1\r\n");
  GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
  CloseClipboard();
  Key(W().Memo1, VK_END, true);
  Key(W().Memo1, 'V', true);
  EXPECT_EQ(ViewText().substr(ViewText().size() - 25), "line 69999\nline 0\nline 1\n");
  EXPECT_EQ(editor.FirstVisibleLine(), editor.LineCount() - editor.VisibleLines());
}

TEST_F(Win32WindowTest, SaveAsksBeforeReplacingAFile) {
  const std::string archive = dir_.Write("keep.zip", SimpleArchive({Named("k")}));
  const std::string before = ReadAll(archive);
  Choose(archive);
  ASSERT_TRUE(Clicked(W().btnList));
  bool asked = false;
  AnswerFileDialog(kSaveTitle, Wide(archive));
  WhenDialogOpens(kSaveTitle, [&](HWND question) {  // "replace it?", with the dialog's title
    asked = true;
    PostMessageW(question, WM_COMMAND, IDNO, 0);
    WhenDialogOpens(kSaveTitle, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
  });
  ASSERT_TRUE(Clicked(W().btnSave));
  EXPECT_TRUE(asked);
  EXPECT_EQ(ReadAll(archive), before);
}

TEST_F(Win32WindowTest, ErrorDialogShowsTheFailureAndTheWindowGoesOn) {
  const std::string good = dir_.Write("good.zip", SimpleArchive({Named("g")}));
  Choose(good);
  ASSERT_TRUE(Clicked(W().btnList));
  const std::string before = ViewText();
  const std::string corrupt = dir_.Write("corrupt.zip", std::string(100, 'x'));
  SetWindowTextW(W().Edit1, Wide(corrupt).c_str());
  std::wstring text;
  AnswerErrorDialog(&text);
  ASSERT_TRUE(Clicked(W().btnList));
  EXPECT_EQ(text, Wide("Corrupt ZIP file " + corrupt +
                       ".\r\n\r\nPress OK to ignore and risk data corruption.\r\n"
                       "Press Abort to kill the program."));
  EXPECT_EQ(ViewText(), before);

  // Save TXT whose listing fails writes no file.
  Choose(corrupt);
  const std::string never = (dir_.Path() / "never.txt").string();
  AnswerFileDialog(kSaveTitle, Wide(never));
  AnswerErrorDialog(&text);
  ASSERT_TRUE(Clicked(W().btnSave));
  EXPECT_EQ(text.rfind(L"Corrupt ZIP file ", 0), 0u);
  EXPECT_FALSE(fs::exists(never));
}

TEST_F(Win32WindowTest, AbortEndsTheProgramWithCodeZero) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  SetEnvironmentVariableW(L"FENDREL_WIN32_CHILD", Wide(dir_.Path().string()).c_str());
  std::wstring command = L"\"" + std::wstring(self) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &child));
  SetEnvironmentVariableW(L"FENDREL_WIN32_CHILD", nullptr);
  ASSERT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(ReadAll((dir_.Path() / "child.log").string()), "dialog shown\n");
}

// In a child process: List on a corrupt archive, then Abort in the error dialog.
int AbortChild(const std::string& folder) {
  TfmWinFendrel window(GetModuleHandleW(nullptr));
  fmWinFendrel = &window;
  ShowWindow(window.Handle(), SW_SHOWNORMAL);
  const std::string corrupt = TempDir::WriteIn(folder, "abort.zip", "not an archive at all");
  SetWindowTextW(window.Edit1, Wide(corrupt).c_str());
  EnableWindow(window.btnList, TRUE);
  const std::string log = (fs::path(folder) / "child.log").string();
  WhenDialogOpens(ProgramName(), [log](HWND dialog) {
    TempDir::WriteIn(fs::path(log).parent_path(), "child.log", "dialog shown\n");
    PostMessageW(dialog, WM_COMMAND, IDC_ERROR_ABORT, 0);
  });
  Click(window.btnList);
  TempDir::WriteIn(fs::path(log).parent_path(), "child.log", "dialog shown\nafter the dialog\n");
  return 4;
}

}  // namespace
}  // namespace fendrel

int main(int argc, char** argv) {
  using namespace fendrel;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  TfmWinFendrel::Register(GetModuleHandleW(nullptr));
  if (const char* folder = std::getenv("FENDREL_WIN32_CHILD")) return AbortChild(folder);
  // As the program does: drops from other programs come through OLE.
  OleInitialize(nullptr);
  test::StartWatchdog(240);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
