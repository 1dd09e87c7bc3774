// The window's commands over a window without a toolkit: the steps, the states they leave, and
// what survives a failure. The real windows run the same code; their own tests drive the
// toolkit's controls and dialogs.
#include "shell/window_commands.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/exceptions.h"
#include "shell/error_text.h"
#include "tests/support/archive_builder.h"
#include "tests/support/fake_editor_host.h"
#include "tests/support/temp_file.h"
#include "tests/support/window_scenarios.h"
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
  // A bare name goes into the folder the dialog opens in, as the system's dialogs take it.
  std::optional<std::string> RunFileDialog(const TFileDialog& dialog) override {
    foldersOpenedIn.push_back(dialog.InitialFolder());
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    if (answer && !dialog.InitialFolder().empty() &&
        answer->find_first_of("/\\") == std::string::npos)
      answer = (std::filesystem::path(dialog.InitialFolder()) / *answer).string();
    return answer;
  }

  std::string path;
  bool viewOn = false;
  bool commandsOn = false;
  std::deque<std::optional<std::string>> answers;  // what the next dialogs return
  std::vector<std::string> foldersOpenedIn;
};

// The window without a toolkit, driven through the scenario table: a button that is off does
// nothing, and an exception is what the error dialog would show.
class TFakeDriver : public test::TWindowDriver {
 public:
  explicit TFakeDriver(TFakeWindow& window) : w_(window) {}
  void TypePath(const std::string& utf8) override { w_.path = utf8; }
  std::string PathText() override { return w_.path; }
  void AnswerFileDialog(const std::optional<std::string>& name) override {
    w_.answers.push_back(name);
  }
  std::string Click(test::TButton button) override {
    try {
      if (button == test::TButton::kFile) w_.ChooseFile();
      if (button == test::TButton::kList && w_.commandsOn) w_.ListFile();
      if (button == test::TButton::kSave && w_.commandsOn) w_.SaveFileAs();
    } catch (const Exception& e) {
      return ErrorDialogText(e.Message());
    }
    return {};
  }
  test::TStates States() override { return {w_.commandsOn, w_.commandsOn, w_.viewOn}; }
  std::string ViewText() override { return w_.MemoLines().Text(); }

 private:
  TFakeWindow& w_;
};

TEST(WindowScenariosTest, TheWindowWithoutAToolkitRunsEveryScenario) {
  for (const test::TScenario& scenario : test::WindowScenarios()) {
    SCOPED_TRACE(scenario.name);
    test::TempDir dir;
    TFakeWindow window;
    TFakeDriver driver(window);
    for (const std::string& failure : test::RunScenario(driver, scenario, dir.Path()))
      ADD_FAILURE() << failure;
    EXPECT_TRUE(window.answers.empty()) << "a dialog answer was never asked for";
  }
}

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

// What the table does not show: where each dialog opens, and that a cancel changes nothing.
TEST_F(CommandsTest, DialogsOpenWhereTheirLastFileWasAndACancelChangesNothing) {
  const std::string archive = dir.Write("a.zip", test::SimpleArchive({test::Named("x")}));
  Choose(std::nullopt);
  Choose(archive);
  Choose(std::nullopt);
  Choose(archive);
  EXPECT_EQ(w.foldersOpenedIn,
            (std::vector<std::string>{"", "", dir.Path().string(), dir.Path().string()}));

  const std::string saved = (dir.Path() / "f.txt").string();
  Save(saved);
  w.answers.push_back(std::nullopt);
  w.SaveFileAs();
  EXPECT_EQ(w.SaveDialogSettings().FileName(), saved);
  EXPECT_EQ(w.foldersOpenedIn.back(), dir.Path().string());
  EXPECT_EQ(w.MemoLines().Text(), archive + "\\x\nTotal: 1\n");
}

}  // namespace
}  // namespace fendrel
