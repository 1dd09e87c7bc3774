// The window's commands over a window without a toolkit: the steps, the states they leave, and
// what survives a failure. The real windows run the same code; their own tests drive the
// toolkit's controls and dialogs.
#include "shell/window_commands.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/exceptions.h"
#include "tests/support/archive_builder.h"
#include "tests/support/fake_editor_host.h"
#include "tests/support/temp_file.h"
#include "zip/zip_error.h"

namespace fendrel {
namespace {

class TFakeWindow : public test::TEditorFixture, public TWindowCommands {
 public:
  TFakeWindow() { AttachView(editor); }

  std::string PathText() const override { return path; }
  void SetPathText(const std::string& utf8) override { path = utf8; }
  void SwitchView(bool on) override { viewOn = on; }
  void SwitchCommands(bool on) override { commandsOn = on; }
  std::optional<std::string> RunFileDialog(const TFileDialog& dialog) override {
    foldersOpenedIn.push_back(dialog.InitialFolder());
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::string path;
  bool viewOn = false;
  bool commandsOn = false;
  std::deque<std::optional<std::string>> answers;  // what the next dialogs return
  std::vector<std::string> foldersOpenedIn;
};

class CommandsTest : public ::testing::Test {
 protected:
  void Choose(const std::optional<std::string>& answer) {
    w.answers.push_back(answer);
    w.ChooseFile();
  }
  void Save(const std::string& target) {
    w.answers.push_back(target);
    w.SaveFileAs();
  }

  test::TempDir dir;
  TFakeWindow w;
};

TEST_F(CommandsTest, ChoosingAndCancellingSetTheStates) {
  const std::string archive = dir.Write("a.zip", test::SimpleArchive({test::Named("x")}));
  w.path = "typed by hand";
  Choose(std::nullopt);
  EXPECT_FALSE(w.commandsOn || w.viewOn);
  EXPECT_EQ(w.path, "typed by hand");

  Choose(archive);
  EXPECT_TRUE(w.commandsOn && w.viewOn);
  EXPECT_EQ(w.path, archive);
  w.ListFile();
  Choose(std::nullopt);  // off again; the path and the view stay
  EXPECT_FALSE(w.commandsOn || w.viewOn);
  EXPECT_EQ(w.MemoLines().Count(), 2);
  Choose(archive);  // the same file again clears the view
  EXPECT_EQ(w.MemoLines().Count(), 0);
  // The dialog opens where the file it returned last was.
  EXPECT_EQ(w.foldersOpenedIn,
            (std::vector<std::string>{"", "", dir.Path().string(), dir.Path().string()}));
}

TEST_F(CommandsTest, ListAppendsEntriesAndTotalOrLoadsText) {
  const std::string archive =
      dir.Write("two.zip", test::SimpleArchive({test::Named("docs/"), test::Named("docs\\r.txt")}));
  w.path = archive;
  w.ListFile();
  w.ListFile();
  const std::string run = archive + "\\docs/\n" + archive + "\\docs/r.txt\nTotal: 2\n";
  EXPECT_EQ(w.MemoLines().Text(), run + run);
  EXPECT_EQ(w.MemoLines().Count(), 6);
  EXPECT_TRUE(w.viewOn);

  // A name that is not exactly ".zip" is text, which replaces the view.
  w.path = dir.Write("text.ZIP", "one\r\ntwo");
  w.ListFile();
  EXPECT_EQ(w.MemoLines().Text(), "one\ntwo");
  // A missing file or a folder: nothing happens.
  for (const std::string& nothing : {(dir.Path() / "gone.zip").string(), dir.Path().string()}) {
    w.path = nothing;
    w.ListFile();
    EXPECT_EQ(w.MemoLines().Text(), "one\ntwo");
  }
}

TEST_F(CommandsTest, SaveListsAnEmptyViewFirstAndWritesNothingWhenThatFails) {
  const std::string archive = dir.Write("f.zip", test::SimpleArchive({test::Named("f")}));
  w.path = archive;
  const std::string saved = (dir.Path() / "f.txt").string();
  Save(saved);
  EXPECT_EQ(test::ReadAll(saved), archive + "\\f\r\nTotal: 1\r\n");
  EXPECT_EQ(w.MemoLines().Text(), archive + "\\f\nTotal: 1\n");

  w.answers.push_back(std::nullopt);  // cancelled: nothing happens
  w.SaveFileAs();
  EXPECT_EQ(w.SaveDialogSettings().FileName(), saved);

  w.MemoLines().Clear();
  w.path = dir.Write("corrupt.zip", std::string(100, 'x'));
  const std::string never = (dir.Path() / "never.txt").string();
  EXPECT_THROW(Save(never), EZipError);
  EXPECT_FALSE(std::filesystem::exists(never));
  EXPECT_EQ(w.MemoLines().Count(), 0);
  EXPECT_EQ(w.foldersOpenedIn.back(), dir.Path().string());
}

TEST_F(CommandsTest, Utf16TextKeepsItsEncodingForLaterListings) {
  w.path = dir.Write("utf16.txt", std::string("\xFF\xFEh\0\n\0", 6));
  w.ListFile();
  w.path = dir.Write("u.zip", test::SimpleArchive({test::Named("a")}));
  w.ListFile();
  const std::string saved = (dir.Path() / "out.txt").string();
  Save(saved);
  EXPECT_EQ(test::ReadAll(saved).substr(0, 8), std::string("\xFF\xFEh\0\r\0\n\0", 8));
}

}  // namespace
}  // namespace fendrel
