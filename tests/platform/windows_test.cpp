// What only Windows can show: share modes, long paths through "\\?\", the existence test's
// attribute query, the save's device names and its temporary file that goes with its handle.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/file_checks.h"
#include "platform/file_save.h"
#include "platform/os_error.h"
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
  // The reader asks for the same sharing, and fails to open it too.
  TUnZipper reader;
  reader.SetFileName(archive);
  EXPECT_THROW(reader.Examine(), EFOpenError);
  CloseHandle(writer);
  reader.Examine();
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

  TUnZipper reader;
  reader.SetFileName(archive);
  reader.Examine();
  ASSERT_EQ(reader.Entries().Count(), 1);
  EXPECT_EQ(reader.Entries()[0].ArchiveFileName(), "deep.txt");
  // A failure still names the file as given, without the prefix.
  reader.SetFileName(path + "\\missing.zip");
  try {
    reader.Examine();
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

// Run only as the child of the next test: saves over one file until it is killed.
TEST(WindowsTest, DISABLED_SaveUntilKilled) {
  const char* target = std::getenv("FENDREL_SAVE_UNTIL_KILLED");
  if (!target) GTEST_SKIP();
  const std::string fresh(16 << 20, 'N');
  for (;;) SaveFile(target, fresh);
}

// A save killed while it writes its new file leaves the old file and nothing beside it. The
// kill waits until the new file is seen half written, so it always falls inside the write.
TEST(WindowsTest, ASaveKilledWhileItWritesLeavesNothingBehind) {
  test::TempDir dir;
  const std::string target = dir.Write("saved.txt", "old");
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  SetEnvironmentVariableW(L"FENDREL_SAVE_UNTIL_KILLED", os::WideName(target).c_str());
  std::wstring command = L"\"" + std::wstring(self) +
                         L"\" --gtest_also_run_disabled_tests "
                         L"--gtest_filter=WindowsTest.DISABLED_SaveUntilKilled";
  auto halfWritten = [&] {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path(), error)) {
      if (entry.path().filename().string().rfind(".fendrel-", 0) != 0) continue;
      const auto size = entry.file_size(error);
      if (!error && size > 0 && size < (8u << 20)) return true;
    }
    return false;
  };
  int kills = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;  // the child's output is of no interest
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &child));
    bool caught = false;
    for (int poll = 0; poll < 20000 && !caught; ++poll) {
      caught = halfWritten();
      if (!caught) Sleep(0);
    }
    TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    if (!caught) continue;
    ++kills;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"saved.txt"});
    const std::string now = test::ReadAll(target);
    EXPECT_TRUE(now == "old" || now.size() == (16u << 20)) << now.size();
    for (const std::string& file : files)
      if (file != "saved.txt") std::filesystem::remove(dir.Path() / file);
  }
  SetEnvironmentVariableW(L"FENDREL_SAVE_UNTIL_KILLED", nullptr);
  EXPECT_GT(kills, 0) << "the new file was never seen half written";
}

}  // namespace
}  // namespace fendrel
