// The window's scenarios, written once: steps a user takes (type a path, answer a file dialog,
// click) and what they must leave (the states, the path, the view's text, the error dialog, a
// saved file's bytes). The window without a toolkit, the Qt window and the Windows window each
// implement TWindowDriver and run the whole table, so their wiring cannot drift apart.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "shell/error_text.h"
#include "tests/support/archive_builder.h"
#include "tests/support/temp_file.h"

namespace fendrel::test {

enum class TButton { kFile, kList, kSave };

struct TStates {
  bool list;
  bool save;
  bool view;
  friend bool operator==(const TStates&, const TStates&) = default;
};
inline constexpr TStates kAllOn{true, true, true};
inline constexpr TStates kAllOff{false, false, false};

// What a scenario needs of a window.
class TWindowDriver {
 public:
  virtual ~TWindowDriver() = default;
  // Replaces the path box's text, as typing would.
  virtual void TypePath(const std::string& utf8) = 0;
  virtual std::string PathText() = 0;
  // How the next file dialog is answered: a name typed into it and confirmed (a full path, or
  // a bare name, which the dialog takes in the folder it shows), or nothing to cancel it.
  virtual void AnswerFileDialog(const std::optional<std::string>& name) = 0;
  // A click as the mouse gives it: a control that is off does nothing. The text of the error
  // dialog the click brought up, which is then closed with OK; empty when none came.
  virtual std::string Click(TButton button) = 0;
  virtual TStates States() = 0;
  // The view's text, "\n" after every line but a last one without a break.
  virtual std::string ViewText() = 0;
};

// One step. Texts may hold "{dir}/", the scenario's folder and the system's separator, and
// "{/}", the separator alone.
struct TStep {
  enum class TKind {
    kType,
    kAnswer,
    kCancel,
    kClick,
    kStates,
    kPath,
    kView,
    kFile,
    kFileStart,
    kNoFile
  };
  TStep(TKind kind, std::string text, TButton button = TButton::kFile, TStates states = {},
        std::string bytes = {})
      : kind(kind),
        text(std::move(text)),
        button(button),
        states(states),
        bytes(std::move(bytes)) {}

  TKind kind;
  std::string text;  // a path, the view's text, or a message the click's error dialog shows
  TButton button = TButton::kFile;
  TStates states{};
  std::string bytes;  // kFile: the file's whole content
};

inline TStep Type(std::string path) {
  return {TStep::TKind::kType, std::move(path)};
}
inline TStep Answer(std::string name) {
  return {TStep::TKind::kAnswer, std::move(name)};
}
inline TStep Cancel() {
  return {TStep::TKind::kCancel, {}};
}
// A click that brings up no error dialog, or one that shows message (before its full stop).
inline TStep Click(TButton button, std::string message = {}) {
  return {TStep::TKind::kClick, std::move(message), button};
}
inline TStep Expect(TStates states) {
  return {TStep::TKind::kStates, {}, TButton::kFile, states};
}
inline TStep ExpectPath(std::string path) {
  return {TStep::TKind::kPath, std::move(path)};
}
inline TStep ExpectView(std::string text) {
  return {TStep::TKind::kView, std::move(text)};
}
inline TStep ExpectFile(std::string path, std::string bytes) {
  return {TStep::TKind::kFile, std::move(path), TButton::kFile, {}, std::move(bytes)};
}
// The file starts with these bytes (a byte-order mark, say).
inline TStep ExpectFileStart(std::string path, std::string bytes) {
  return {TStep::TKind::kFileStart, std::move(path), TButton::kFile, {}, std::move(bytes)};
}
inline TStep ExpectNoFile(std::string path) {
  return {TStep::TKind::kNoFile, std::move(path)};
}

// What a scenario's folder holds before it starts: files, folders and broken links.
struct TFixture {
  enum class TKind { kFile, kFolder, kBrokenLink };
  TFixture(TKind kind, std::string name, std::string bytes = {})
      : kind(kind), name(std::move(name)), bytes(std::move(bytes)) {}

  TKind kind;
  std::string name;  // inside the folder, "/" between parts
  std::string bytes;
};
inline TFixture File(std::string name, std::string bytes) {
  return {TFixture::TKind::kFile, std::move(name), std::move(bytes)};
}
inline TFixture Folder(std::string name) {
  return {TFixture::TKind::kFolder, std::move(name)};
}
inline TFixture BrokenLink(std::string name) {
  return {TFixture::TKind::kBrokenLink, std::move(name)};
}

struct TScenario {
  const char* name;
  std::vector<TFixture> fixture;
  std::vector<TStep> steps;
};

inline std::vector<TScenario> WindowScenarios() {
  using enum TButton;
  const std::string one = SimpleArchive({Named("a")});
  const std::string two = SimpleArchive({Named("docs/"), Named("docs/readme.txt")});
  const std::string listedTwo = "{dir}/two.zip\\docs/\n{dir}/two.zip\\docs/readme.txt\nTotal: 2\n";
  const std::string savedTwo =
      "{dir}/two.zip\\docs/\r\n{dir}/two.zip\\docs/readme.txt\r\nTotal: 2\r\n";
  return {
      {"choose, cancel, and the states they leave",
       {File("states.zip", one)},
       {Expect(kAllOff), Type("typed by hand"), Cancel(), Click(kFile), Expect(kAllOff),
        ExpectPath("typed by hand"), Click(kList), ExpectView(""),
        // Confirmed: the path is the chosen file's, everything is on.
        Answer("{dir}/states.zip"), Click(kFile), Expect(kAllOn), ExpectPath("{dir}/states.zip"),
        Click(kList), ExpectView("{dir}/states.zip\\a\nTotal: 1\n"),
        // Cancelled after a choice: off again, path and view kept.
        Cancel(), Click(kFile), Expect(kAllOff), ExpectPath("{dir}/states.zip"),
        ExpectView("{dir}/states.zip\\a\nTotal: 1\n"), Click(kList), Click(kSave),
        // The same file again clears the view.
        Answer("{dir}/states.zip"), Click(kFile), Expect(kAllOn), ExpectView("")}},
      {"a chosen name that does not exist: List does nothing",
       {},
       {Answer("{dir}/not-there.zip"), Click(kFile), Expect(kAllOn),
        ExpectPath("{dir}/not-there.zip"), Click(kList), ExpectView(""), Expect(kAllOn)}},
      {"list twice, then save",
       {File("two.zip", two)},
       {Answer("{dir}/two.zip"), Click(kFile), Click(kList), Click(kList),
        ExpectView(listedTwo + listedTwo), Answer("{dir}/two.txt"), Click(kSave),
        ExpectFile("{dir}/two.txt", savedTwo + savedTwo), ExpectView(listedTwo + listedTwo)}},
      {"an empty archive, then text files in place of the listing",
       {File("empty.zip", EndRecord({})), File("lf.txt", "one\ntwo"), File("cr.txt", "one\rtwo"),
        File("crlf.ZIP", "one\r\ntwo"), File(".zip", "one\ntwo")},
       {Answer("{dir}/empty.zip"), Click(kFile), Click(kList), ExpectView("Total: 0\n"),
        Type("{dir}/lf.txt"), Click(kList), ExpectView("one\ntwo"), Type("{dir}/cr.txt"),
        Click(kList), ExpectView("one\ntwo"), Type("{dir}/crlf.ZIP"), Click(kList),
        ExpectView("one\ntwo"), Type("{dir}/.zip"), Click(kList), ExpectView("one\ntwo"),
        // A listing after text without a final break starts on a new line.
        Type("{dir}/empty.zip"), Click(kList), ExpectView("one\ntwo\nTotal: 0\n"),
        Answer("{dir}/lines.txt"), Click(kSave),
        ExpectFile("{dir}/lines.txt", "one\r\ntwo\r\nTotal: 0\r\n")}},
      {"UTF-16 text is saved as it came, until text without a mark comes",
       {File("utf16.txt", std::string("\xFE\xFF\0h\0\xE9\0\n\0x", 10)), File("plain.txt", "p"),
        File("u.zip", one)},
       {Answer("{dir}/utf16.txt"), Click(kFile), Click(kList), ExpectView("h\xC3\xA9\nx"),
        Answer("{dir}/utf16-out.txt"), Click(kSave),
        ExpectFile("{dir}/utf16-out.txt", std::string("\xFE\xFF\0h\0\xE9\0\r\0\n\0x\0\r\0\n", 16)),
        // An archive listed afterwards is still saved as UTF-16 with its mark...
        Answer("{dir}/u.zip"), Click(kFile), Click(kList), Answer("{dir}/utf16-listing.txt"),
        Click(kSave), ExpectFileStart("{dir}/utf16-listing.txt", "\xFE\xFF"),
        // ...until a file without a mark is loaded.
        Type("{dir}/plain.txt"), Click(kList), Answer("{dir}/plain-out.txt"), Click(kSave),
        ExpectFile("{dir}/plain-out.txt", "p\r\n")}},
      {"Save TXT right after a choice lists first",
       {File("first.zip", SimpleArchive({Named("f")}))},
       {Answer("{dir}/first.zip"), Click(kFile), Answer("{dir}/first.txt"), Click(kSave),
        ExpectFile("{dir}/first.txt", "{dir}/first.zip\\f\r\nTotal: 1\r\n"),
        ExpectView("{dir}/first.zip\\f\nTotal: 1\n")}},
      {"the dialogs reopen in the folder of the file they returned",
       {Folder("typed"), File("typed/first.zip", one), File("typed/second.zip", one)},
       {Answer("{dir}/typed{/}first.zip"), Click(kFile), Answer("second.zip"), Click(kFile),
        ExpectPath("{dir}/typed{/}second.zip"), Answer("{dir}/typed{/}out1.txt"), Click(kSave),
        Answer("out2.txt"), Click(kSave),
        ExpectFile("{dir}/typed{/}out2.txt", "{dir}/typed{/}second.zip\\a\r\nTotal: 1\r\n")}},
      {"a missing file or folder, a folder and a broken link: List does nothing",
       {File("x.zip", SimpleArchive({})), Folder("folder.zip"), BrokenLink("broken.zip")},
       {Answer("{dir}/x.zip"), Click(kFile), Type("{dir}/missing.zip"), Click(kList),
        ExpectView(""), Type("{dir}/no{/}such.zip"), Click(kList), ExpectView(""),
        Type("{dir}/folder.zip"), Click(kList), ExpectView(""), Type("{dir}/broken.zip"),
        Click(kList), ExpectView(""), Expect(kAllOn)}},
      {"names with controls, separators, overrides and raw C1 bytes: one line each, as they are",
       {File("names.zip", SimpleArchive({Named("a\nTotal: 999"), Named("b\rc"),
                                         Named("\x1B]0;t\x07"), Named("d\x7F"),
                                         Named("r\u2028Total: 9"), Named("invoice_\u202Efdp.exe"),
                                         NamedUtf8("\x9D"
                                                   "0;t\x9C")}))},
       {Answer("{dir}/names.zip"), Click(kFile), Click(kList),
        ExpectView("{dir}/names.zip\\a\u240ATotal: 999\n{dir}/names.zip\\b\u240Dc\n"
                   "{dir}/names.zip\\\u241B]0;t\u2407\n{dir}/names.zip\\d\u2421\n"
                   "{dir}/names.zip\\r<U+2028>Total: 9\n{dir}/names.zip\\invoice_<U+202E>fdp.exe\n"
                   "{dir}/names.zip\\\uFFFD0;t\uFFFD\nTotal: 7\n")}},
      {"a corrupt archive: the reader's message, the view kept, no file saved",
       {File("good.zip", SimpleArchive({Named("g")})), File("corrupt.zip", std::string(100, 'x'))},
       {Answer("{dir}/good.zip"), Click(kFile), Click(kList), Type("{dir}/corrupt.zip"),
        Click(kList, "Corrupt ZIP file {dir}/corrupt.zip"),
        ExpectView("{dir}/good.zip\\g\nTotal: 1\n"), Answer("{dir}/corrupt.zip"), Click(kFile),
        Answer("{dir}/never.txt"), Click(kSave, "Corrupt ZIP file {dir}/corrupt.zip"),
        ExpectNoFile("{dir}/never.txt"), ExpectView(""), Expect(kAllOn)}},
  };
}

inline std::string Replaced(const std::string& text, const std::string& token,
                            const std::string& by) {
  std::string out;
  for (std::size_t at = 0;;) {
    const std::size_t next = text.find(token, at);
    out.append(text, at, next == std::string::npos ? std::string::npos : next - at);
    if (next == std::string::npos) return out;
    out += by;
    at = next + token.size();
  }
}

// "{dir}/" as the folder and the system's separator, "{/}" as the separator.
inline std::string InFolder(const std::string& text, const std::filesystem::path& dir) {
  const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));
  return Replaced(Replaced(text, "{dir}/", dir.string() + separator), "{/}", separator);
}

inline std::string Shown(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return "\"" + out + "\"";
}

// Runs one scenario in a folder of its own; every expectation that fails is one message, the
// step's number first. Skipped (with a message) where the system cannot make its fixture.
inline std::vector<std::string> RunScenario(TWindowDriver& window, const TScenario& scenario,
                                            const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> failures;
  for (const TFixture& item : scenario.fixture) {
    const fs::path path =
        fs::path(InFolder("{dir}/" + item.name, dir)).make_preferred();  // "/" inside
    std::error_code error;
    switch (item.kind) {
      case TFixture::TKind::kFile:
        std::ofstream(path, std::ios::binary) << item.bytes;
        break;
      case TFixture::TKind::kFolder:
        fs::create_directories(path);
        break;
      case TFixture::TKind::kBrokenLink:
        fs::create_symlink(dir / "gone", path, error);
        if (error) std::printf("no link can be made here, the scenario goes on without it\n");
        break;
    }
  }
  int number = 0;
  for (const TStep& step : scenario.steps) {
    ++number;
    const std::string text = InFolder(step.text, dir);
    auto fail = [&](const std::string& what) {
      failures.push_back("step " + std::to_string(number) + ": " + what);
    };
    switch (step.kind) {
      case TStep::TKind::kType:
        window.TypePath(text);
        break;
      case TStep::TKind::kAnswer:
        window.AnswerFileDialog(text);
        break;
      case TStep::TKind::kCancel:
        window.AnswerFileDialog(std::nullopt);
        break;
      case TStep::TKind::kClick: {
        const std::string shown = window.Click(step.button);
        const std::string expected = text.empty() ? std::string() : ErrorDialogText(text);
        if (shown != expected)
          fail("the error dialog showed " + Shown(shown) + ", not " + Shown(expected));
        break;
      }
      case TStep::TKind::kStates: {
        const TStates s = window.States();
        if (!(s == step.states))
          fail("states (List, Save TXT, view) " + std::to_string(s.list) + std::to_string(s.save) +
               std::to_string(s.view) + ", not " + std::to_string(step.states.list) +
               std::to_string(step.states.save) + std::to_string(step.states.view));
        break;
      }
      case TStep::TKind::kPath:
        if (window.PathText() != text) fail("the path is " + Shown(window.PathText()));
        break;
      case TStep::TKind::kView:
        if (window.ViewText() != text)
          fail("the view holds " + Shown(window.ViewText()) + ", not " + Shown(text));
        break;
      case TStep::TKind::kFile: {
        const std::string bytes = ReadAll(text);
        if (!fs::exists(text)) {
          fail(text + " was not saved");
        } else if (bytes != InFolder(step.bytes, dir)) {
          fail(text + " holds " + Shown(bytes));
        }
        break;
      }
      case TStep::TKind::kFileStart: {
        const std::string start = ReadAll(text).substr(0, step.bytes.size());
        if (start != step.bytes) fail(text + " starts with " + Shown(start));
        break;
      }
      case TStep::TKind::kNoFile:
        if (fs::exists(text)) fail(text + " was saved");
        break;
    }
  }
  return failures;
}

}  // namespace fendrel::test
