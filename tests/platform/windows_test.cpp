// What only Windows can show: share modes, long paths through "\\?\", the existence test's
// attribute query, the save's device names and its temporary file that goes with its handle.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "listing/archive_source.h"
#include "platform/exceptions.h"
#include "platform/file_checks.h"
#include "platform/file_names.h"
#include "platform/file_save.h"
#include "platform/os_error.h"
#include "platform/save_steps.h"
#include "platform/win32_names.h"
#include "tests/support/archive_builder.h"
#include "tests/support/temp_file.h"
#include "zip/unzipper.h"

namespace fendrel {
namespace {

TEST(WindowsTest, ArchiveHeldOpenForWritingFailsTheCheckWithAccessDenied) {
  test::TempDir dir;
  const std::string archive = dir.Write("held.zip", test::SimpleArchive({test::Named("a")}));
  EXPECT_NO_THROW(CheckOpenClose(archive));
  const HANDLE writer =
      CreateFileW(os::WideName(archive).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  try {
    CheckOpenClose(archive);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), 5);  // sharing violation, 32
    EXPECT_EQ(e.Message(), "Access denied");
  }
  // The archive source asks for the same sharing, and fails to open it too.
  EXPECT_THROW(TArchiveSource(TArchivePath(archive), nullptr), EFOpenError);
  CloseHandle(writer);
  TArchiveSource source(TArchivePath(archive), nullptr);
  TUnZipper reader;
  reader.SetFileName(source.Shown());
  reader.Examine(source.Stream());
  EXPECT_EQ(reader.Entries().Count(), 1);
}

TEST(WindowsTest, PathOver260BytesOpensThroughTheLongPathPrefix) {
  test::TempDir dir;
  std::string path = dir.Path().string();
  while (path.size() < 300) {
    path += "\\" + std::string(60, 'd');
    ASSERT_TRUE(CreateDirectoryW(os::WideName("\\\\?\\" + path).c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
  }
  const std::string archive = path + "\\long.zip";
  const std::string bytes = test::SimpleArchive({test::Named("deep.txt")});
  const HANDLE out = CreateFileW(os::WideName("\\\\?\\" + archive).c_str(), GENERIC_WRITE, 0,
                                 nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(out);

  TArchiveSource source(TArchivePath(archive), nullptr);
  TUnZipper reader;
  reader.SetFileName(source.Shown());
  reader.Examine(source.Stream());
  ASSERT_EQ(reader.Entries().Count(), 1);
  EXPECT_EQ(reader.Entries()[0].ArchiveFileName(), "deep.txt");
  // A failure still names the file as given, without the prefix.
  try {
    TArchiveSource missing(TArchivePath(path + "\\missing.zip"), nullptr);
    ADD_FAILURE();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Unable to open file \"" + path + "\\missing.zip\"");
  }
}

TEST(WindowsTest, ExistenceTestByAttributes) {
  test::TempDir dir;
  const std::string file = dir.Write("a.zip", "x");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(dir.Path().string()));
  EXPECT_FALSE(FileExists(dir.Path().string() + "\\missing.zip"));
  EXPECT_FALSE(FileExists(dir.Path().string() + "\\no\\such\\folder.zip"));
  EXPECT_FALSE(FileExists("bad<>|name.zip"));
  EXPECT_FALSE(FileExists(""));
}

// The save takes the old file's place with ReplaceFileW, which keeps its attributes; a read-only
// file is refused as Windows refuses it, and stays as it was.
TEST(WindowsTest, SaveKeepsAttributesAndRefusesReadOnlyFiles) {
  test::TempDir dir;
  const std::string hidden = dir.Write("hidden.txt", "old");
  const std::wstring wideHidden = os::WideName(hidden);
  ASSERT_TRUE(SetFileAttributesW(wideHidden.c_str(), FILE_ATTRIBUTE_HIDDEN));
  SaveFile(hidden, "new");
  EXPECT_EQ(test::ReadAll(hidden), "new");
  EXPECT_TRUE(GetFileAttributesW(wideHidden.c_str()) & FILE_ATTRIBUTE_HIDDEN);

  const std::string locked = dir.Write("readonly.txt", "old");
  ASSERT_TRUE(SetFileAttributesW(os::WideName(locked).c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    SaveFile(locked, "new");
    ADD_FAILURE() << "saved over a read-only file";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(),
              "Unable to create file \"" + locked + "\": " + os::SystemErrorMessage(5));
  }
  EXPECT_EQ(test::ReadAll(locked), "old");
  SetFileAttributesW(os::WideName(locked).c_str(), FILE_ATTRIBUTE_NORMAL);
  const auto files = std::distance(std::filesystem::directory_iterator(dir.Path()),
                                   std::filesystem::directory_iterator());
  EXPECT_EQ(files, 2);  // nothing left beside them
}

TEST(WindowsTest, SaveRefusesDeviceNamesAndWritesHardLinksInPlace) {
  test::TempDir dir;
  for (const char* device : {"AUX.txt", "com1", "NUL", "CONOUT$.log"}) {
    const std::string name = (dir.Path() / device).string();
    std::string reserved = device;
    reserved = reserved.substr(0, reserved.find('.'));
    for (char& c : reserved) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    try {
      SaveFile(name, "new");
      ADD_FAILURE() << "saved to the device " << device;
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Unable to create file \"" + name + "\": \"" + reserved +
                                 "\" is the name of a device, not of a file");
    }
  }
  const std::string one = dir.Write("one.txt", "old");
  const std::string two = (dir.Path() / "two.txt").string();
  ASSERT_TRUE(CreateHardLinkW(os::WideName(two).c_str(), os::WideName(one).c_str(), nullptr));
  SaveFile(one, "the new content");
  EXPECT_EQ(test::ReadAll(two), "the new content");
  const auto files = std::distance(std::filesystem::directory_iterator(dir.Path()),
                                   std::filesystem::directory_iterator());
  EXPECT_EQ(files, 2);  // no backup left, and nothing made for the devices
}

std::wstring reachedMark;  // the file the child makes once its save reaches the step
TSaveStep stopAt;

void StopAtStep(TSaveStep step) {
  if (step != stopAt) return;
  CloseHandle(CreateFileW(reachedMark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  Sleep(INFINITE);
}

constexpr std::size_t kFreshSize = 4 << 20;

// Run only as the child of the next test: one save that stops at a step until it is killed.
TEST(WindowsTest, DISABLED_SaveStoppedAtAStep) {
  const char* target = std::getenv("FENDREL_SAVE_TARGET");
  if (!target) GTEST_SKIP();
  reachedMark = os::WideName(std::getenv("FENDREL_SAVE_MARK"));
  stopAt = static_cast<TSaveStep>(std::atoi(std::getenv("FENDREL_SAVE_STEP")));
  SetSaveStepHook(StopAtStep);
  SaveFile(target, std::string(kFreshSize, 'N'));
}

// A save killed at each step: the old file or the new one, and beside it nothing, or once the
// new file has lost its delete-on-close mark, that whole file under its own temporary name,
// which the next save removes.
TEST(WindowsTest, ASaveKilledAtEachStepLeavesTheOldOrTheNewFile) {
  struct TCase {
    TSaveStep step;
    const char* content;
    bool temporaryLeft;
  };
  const TCase cases[] = {
      {TSaveStep::kWriting, "old", false},
      {TSaveStep::kNamed, "old", true},
      {TSaveStep::kReplaced, "new", false},
  };
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    test::TempDir dir, marks;
    const std::string target = dir.Write("saved.txt", "old");
    const std::wstring mark = os::WideName((marks.Path() / "reached").string());
    SetEnvironmentVariableW(L"FENDREL_SAVE_TARGET", os::WideName(target).c_str());
    SetEnvironmentVariableW(L"FENDREL_SAVE_MARK", mark.c_str());
    SetEnvironmentVariableW(L"FENDREL_SAVE_STEP",
                            std::to_wstring(static_cast<int>(c.step)).c_str());
    std::wstring command = L"\"" + std::wstring(self) +
                           L"\" --gtest_also_run_disabled_tests "
                           L"--gtest_filter=WindowsTest.DISABLED_SaveStoppedAtAStep";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;  // the child's output is of no interest
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &child));
    bool reached = false;
    bool ended = false;
    for (int poll = 0; poll < 12000 && !reached && !ended; ++poll) {
      reached = GetFileAttributesW(mark.c_str()) != INVALID_FILE_ATTRIBUTES;
      ended = WaitForSingleObject(child.hProcess, 10) == WAIT_OBJECT_0;
    }
    TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    ASSERT_TRUE(reached) << "the save never reached the step";

    const std::string now = test::ReadAll(target);
    EXPECT_EQ(now == "old"               ? "old"
              : now.size() == kFreshSize ? "new"
                                         : "mixed",
              std::string(c.content));
    std::vector<std::string> strays;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      if (entry.path().filename() != "saved.txt")
        strays.push_back(entry.path().filename().string());
    ASSERT_EQ(strays.size(), c.temporaryLeft ? 1u : 0u);
    if (c.temporaryLeft) {
      EXPECT_TRUE(IsTemporaryNameFor(strays[0], "saved.txt")) << strays[0];
      EXPECT_EQ(test::ReadAll((dir.Path() / strays[0]).string()).size(), kFreshSize);
    }
    SaveFile(target, "again");
    EXPECT_EQ(test::ReadAll(target), "again");
    const auto files = std::distance(std::filesystem::directory_iterator(dir.Path()),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(files, 1) << "the next save left the leftover";
  }
  for (const wchar_t* name : {L"FENDREL_SAVE_TARGET", L"FENDREL_SAVE_MARK", L"FENDREL_SAVE_STEP"})
    SetEnvironmentVariableW(name, nullptr);
}

// A save that holds its new file open keeps it: a second save of the same file meanwhile does
// not take it for a leftover.
TEST(WindowsTest, AnOpenTemporaryFileIsNoLeftover) {
  test::TempDir dir;
  const std::string target = dir.Write("saved.txt", "old");
  const std::string held = (dir.Path() / TemporaryNameFor("saved.txt")).string();
  const HANDLE h = CreateFileW(os::WideName(held).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                               nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SaveFile(target, "new");
  EXPECT_NE(GetFileAttributesW(os::WideName(held).c_str()), INVALID_FILE_ATTRIBUTES);
  CloseHandle(h);
  SaveFile(target, "newer");
  EXPECT_EQ(GetFileAttributesW(os::WideName(held).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(test::ReadAll(target), "newer");
}

}  // namespace
}  // namespace fendrel
