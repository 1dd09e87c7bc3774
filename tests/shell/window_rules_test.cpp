// What the windows are built from: the listing lines, the error dialog's text, the dialogs'
// filters, and the control table.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <stdexcept>

#include "listing/listing.h"
#include "shell/control_table.h"
#include "shell/error_text.h"
#include "shell/file_dialog.h"
#include "shell/window_commands.h"
#include "shell/window_place.h"
#include "text/utf.h"
#include "zip/zip_error.h"

namespace fendrel {
namespace {

std::string ListingLine(std::string_view archivePath, std::string_view name, bool raw = false) {
  std::string line;
  AppendListingLine(line, archivePath, name, raw);
  return line;
}

TEST(ListingTest, PathBackslashNameAndTotal) {
  EXPECT_EQ(ListingLine("C:\\data\\a.zip", "docs/readme.txt"), "C:\\data\\a.zip\\docs/readme.txt");
  EXPECT_EQ(TotalLine(0), "Total: 0");
  // One entry, one line: control characters in the path or the name show as their pictures.
  EXPECT_EQ(ListingLine("a\nb.zip", "x\r\ny"), "a\u240Ab.zip\\x\u240D\u240Ay");
  EXPECT_EQ(ListingLine("a\nb.zip", "x\xFF", true), "a\nb.zip\\x\xFF");  // raw: the bytes
  EXPECT_EQ(TotalLine(1234567), "Total: 1234567");
}

TEST(ListingTest, NamesShowAsTheyAre) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain/name.txt", "plain/name.txt"},
      {std::string("nul\0", 4), "nul\u2400"},
      {"\x1B[2J", "\u241B[2J"},
      {"\x1F\x20", "\u241F "},
      {"del\x7F", "del\u2421"},
      {"caf\xC3\xA9 \xE2\x80\x8D", "caf\xC3\xA9 \xE2\x80\x8D"},  // UTF-8, a joiner too
      // Ill-formed UTF-8 as U+FFFD, one for each broken piece, so the text is always UTF-8; a
      // raw C1 byte (0x9D starts an 8-bit terminal's title) is one of them.
      {"a\xFF\x9D\xE2\x80z", "a\uFFFD\uFFFD\uFFFDz"},
      // What moves, ends or reorders the text is shown by its code.
      {"next\xC2\x85line \xC2\x9D"
       "0;title\xC2\x9C",
       "next<U+0085>line <U+009D>0;title<U+009C>"},
      {"report.txt\u2028Total: 999\u2029", "report.txt<U+2028>Total: 999<U+2029>"},
      {"invoice_\u202Efdp.exe", "invoice_<U+202E>fdp.exe"},
      {"\u200E\u200F\u061C\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069",
       "<U+200E><U+200F><U+061C><U+202A><U+202B><U+202C><U+202D><U+2066><U+2067><U+2068><U+2069>"},
      {"\u2027\u202F\u2065\u206A", "\u2027\u202F\u2065\u206A"},  // their neighbours stay
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(VisibleText(text), shown) << text;
}

// The rule one code point at a time, as it reads; the listing copies runs of what shows as it
// is, and must give the same on any bytes.
std::string VisibleByCodePoint(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    if (c < 0x20 || c == 0x7F) {
      AppendUtf8(out, c == 0x7F ? 0x2421 : 0x2400 + c);
    } else if (IsHiddenCharacter(c)) {
      char code[16];
      std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(c));
      out += code;
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

TEST(ListingTest, AnyBytesShowAsTheRuleSays) {
  std::mt19937 random(20261217);
  // Bytes that make sequences of every length, well-formed or not, and the hidden ones' bytes.
  const unsigned char pieces[] = {'a',  '/',  0x00, 0x1B, 0x7F, 0x80, 0x85, 0x9C, 0x9F, 0xA0,
                                  0xBF, 0xC2, 0xC3, 0xD8, 0xDF, 0xE0, 0xE2, 0xE3, 0xED, 0xEF,
                                  0xF0, 0xF4, 0xF5, 0xFF, 0x81, 0xA8, 0xAE, 0x8E, 0xB8, 0x61};
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 12, '\0');
    for (char& c : text) c = static_cast<char>(pieces[random() % sizeof pieces]);
    ASSERT_EQ(VisibleText(text), VisibleByCodePoint(text)) << ::testing::PrintToString(text);
  }
}

TEST(ErrorTextTest, CaptionIsTheProgramFileWithoutItsExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Program Files\\Fendrel\\fendrel.exe", "fendrel"},
      {"/usr/bin/fendrel", "fendrel"},
      {"/opt/x/fendrel.test.bin", "fendrel.test"},
      {"fendrel_gui_tests", "fendrel_gui_tests"},
  };
  for (auto [path, caption] : cases) EXPECT_EQ(ErrorDialogCaption(path), caption) << path;
}

TEST(ErrorTextTest, FailureMessagesOfEveryKind) {
  auto messageOf = [](auto raise) {
    try {
      raise();
    } catch (...) {
      return CurrentFailureMessage();
    }
    return std::string("nothing raised");
  };
  EXPECT_EQ(messageOf([] { throw EZipError("Corrupt ZIP file a.zip"); }), "Corrupt ZIP file a.zip");
  EXPECT_EQ(messageOf([] { throw std::runtime_error("library text"); }), "library text");
  EXPECT_EQ(messageOf([] { throw 42; }), "Unknown error");
}

TEST(ErrorTextTest, FullStopThenTheTwoChoices) {
  const std::string tail =
      "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Abort to kill the program.";
  EXPECT_EQ(ErrorDialogText("Access denied"), "Access denied." + tail);
  EXPECT_EQ(ErrorDialogText("Ends."), "Ends." + tail);
  EXPECT_EQ(ErrorDialogText(""), tail);
  EXPECT_EQ(ErrorDialogText("100%s"), "100%s." + tail);  // a message is never a format
}

TEST(FileDialogTest, FiltersTitlesAndTheFolderToOpenIn) {
  const TFileDialog open = TFileDialog::OpenDialog1();
  EXPECT_EQ(open.Title(), "Open existing file");
  EXPECT_EQ(open.Filters(),
            (std::vector<TFilterPair>{{"Arquivo .ZIP", "*.zip"}, {"Todos os arquivos", "*.*"}}));
  TFileDialog save = TFileDialog::SaveDialog1();
  EXPECT_EQ(save.Title(), "Save file as");
  EXPECT_EQ(save.StoredFilter(), "Arquivo Texto|*.txt|Todos os arquivos|*.*");
  EXPECT_EQ(save.FileName(), "*.txt");
  EXPECT_EQ(save.InitialFolder(), "");
  save.Returned("/home/u/out/list.txt");
  EXPECT_EQ(save.FileName(), "/home/u/out/list.txt");
  EXPECT_EQ(save.InitialFolder(), "/home/u/out");
  save.Returned("/top.txt");
  EXPECT_EQ(save.InitialFolder(), "/");
  EXPECT_EQ(FilterPairs("A|*.a|lonely"), (std::vector<TFilterPair>{{"A", "*.a"}}));
}

TEST(ControlTableTest, TabOrderAndScaling) {
  std::vector<std::string> order;
  for (const TControlRow* c : TabOrder()) order.emplace_back(c->name);
  EXPECT_EQ(order, (std::vector<std::string>{"Edit1", "btnList", "btnSave", "Memo1"}));
  EXPECT_EQ(Control("fmWinFendrel").width, 640);
  EXPECT_FALSE(Control("btnList").enabledAtStart);
  EXPECT_FALSE(Control("Notebook1").enabledAtStart);
  EXPECT_EQ(std::string(Control("btnSave").caption), "Save TXT");
  // At 96 pixels per inch the window is 512 by 384 with a 50-pixel panel.
  EXPECT_EQ(Scaled(640, 96), 512);
  EXPECT_EQ(Scaled(480, 96), 384);
  EXPECT_EQ(Scaled(Control("Panel1").height, 96), 50);
  EXPECT_EQ(Scaled(63, 120), 63);
}

// The window at its designed place, 548 by 32, 656 by 519 with its frame (the design at 120
// pixels per inch), on a screen
// of 1600 by 1000 pixels scaled by 100, 150, 200 and 250 percent: in the toolkit's units the
// work area shrinks, and the window moves in just far enough, never shrinking.
TEST(WindowPlaceTest, TheWindowMovesInJustFarEnoughToBeWhole) {
  const struct {
    int percent;
    TScreenPoint placed;
  } cases[] = {
      {100, {548, 32}},  // as designed
      {150, {410, 32}},  // its right edge at the area's
      {200, {144, 0}},   // and its top edge at the area's too
      {250, {0, 0}},     // larger than the area: its caption stays in reach
  };
  for (const auto& c : cases) {
    const TScreenArea work{0, 0, 1600 * 100 / c.percent, 1000 * 100 / c.percent};
    const TScreenPoint placed = PlaceInWorkArea({548, 32}, 656, 519, work);
    EXPECT_EQ(placed.x, c.placed.x) << c.percent;
    EXPECT_EQ(placed.y, c.placed.y) << c.percent;
  }
  // A work area that does not start at the screen's corner (a taskbar on the left or top).
  const TScreenPoint beside = PlaceInWorkArea({548, 32}, 656, 519, {100, 60, 700, 600});
  EXPECT_EQ(beside.x, 144);
  EXPECT_EQ(beside.y, 60);
  // Nothing known of the screen: the designed place.
  EXPECT_EQ(PlaceInWorkArea({548, 32}, 656, 519, {}).x, 548);
}

// What the path box takes for a web address brought in at once (a paste), and what it takes for
// keys and completions.
TEST(WindowRulesTest, AnAddressBroughtInAtOnce) {
  struct Case {
    const char* before;
    const char* after;
    bool brought;
  };
  const Case cases[] = {
      {"", "https://example.org/a.zip", true},
      {"C:\\data\\old.zip", "http://host/a.zip", true},    // all selected, then pasted
      {"C:\\data\\old.zip", "http://host/old.zip", true},  // the end kept, the rest new
      {"http:/", "http://.", false},                       // a completion of a name
      {"http://host/a.zi", "http://host/a.zip", false},    // a key
      {"https://example.org/a.zip", "https://example.org/a.zip?x=yyyyyyyy", false},
      {"", "/home/u/http://not-one.zip", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TWindowCommands::BringsAnAddress(c.before, c.after), c.brought)
        << c.before << " -> " << c.after;
}

// The Find dialog off the match it covers: below the match's line, above it at the screen's
// foot, and left where it is when it covers nothing.
TEST(WindowRulesTest, TheFindDialogMovesOffTheMatch) {
  const TScreenArea work{0, 0, 1280, 800};
  struct Case {
    TScreenArea dialog, match;
    int x, y;
  };
  const Case cases[] = {
      {{100, 100, 400, 150}, {0, 120, 900, 20}, 100, 148},
      {{100, 600, 400, 150}, {0, 700, 900, 20}, 100, 542},
      {{100, 100, 400, 150}, {0, 400, 900, 20}, 100, 100},
  };
  for (const Case& c : cases) {
    const TScreenPoint to = PlaceAwayFrom(c.dialog, c.match, work);
    EXPECT_EQ(to.x, c.x);
    EXPECT_EQ(to.y, c.y);
  }
}

}  // namespace
}  // namespace fendrel
