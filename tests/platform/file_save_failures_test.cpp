// A save that fails or is killed leaves the old bytes (or a backup of them), and a save that
// succeeds keeps the file's owner, group, mode and access list. Each case runs in a child
// process: on a small filesystem of its own, without /proc, as another user, or killed midway.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "platform/exceptions.h"
#include "platform/file_names.h"
#include "platform/file_save.h"
#include "platform/save_steps.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_file.h"

namespace fendrel {
namespace {

namespace fs = std::filesystem;

const std::string kOld(4096, 'o');

struct stat StatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

using test::FilesIn;

bool Run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Fills the filesystem of folder, then frees keep bytes of it again.
void Fill(const fs::path& folder, std::size_t keep) {
  {
    std::FILE* filler = std::fopen((folder / "filler").c_str(), "wb");
    const std::string block(1024, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }
  if (keep > 0) fs::resize_file(folder / "filler", fs::file_size(folder / "filler") - keep);
}

enum class TFailure { kCreate, kWrite };
enum class TFill { kNothing, kSpace, kInodes };

struct TFailureCase {
  const char* name;
  const char* filesystem;  // "tmpfs:OPTIONS", "ext2", or "" for the test's own folder
  bool hardLinked;
  TFill fill;
  std::size_t roomLeft;         // bytes freed again after the filesystem is filled
  std::uint64_t fileSizeLimit;  // RLIMIT_FSIZE, 0 for none
  TFailure failure;
  const char* message;  // the end of the message
};

// Mounts the case's filesystem on folder, in the child's own namespace.
bool MountFor(const TFailureCase& c, const fs::path& folder) {
  const std::string kind = c.filesystem;
  if (kind.empty()) return true;
  if (!test::EnterMountNamespace()) return false;
  if (kind.rfind("tmpfs:", 0) == 0)
    return ::mount("fendrel", folder.c_str(), "tmpfs", 0, kind.substr(6).c_str()) == 0;
  const std::string image = folder.string() + ".img";
  return Run("mkfs.ext2 -q -F '" + image + "' 1024") &&
         Run("mount -o loop '" + image + "' '" + folder.string() + "'");
}

TEST(SaveFailureTest, TheOldBytesSurviveEveryFailure) {
  const std::string big(256 * 1024, 'n');
  const TFailureCase cases[] = {
      {"a full filesystem under a plain file", "tmpfs:size=512k", false, TFill::kSpace, 0, 0,
       TFailure::kWrite, "Stream write error"},
      {"a full filesystem under a hard-linked file: no room for its backup", "tmpfs:size=512k",
       true, TFill::kSpace, 0, 0, TFailure::kCreate, "No space left on device"},
      {"room for the backup of a hard-linked file, not for the new content", "tmpfs:size=512k",
       true, TFill::kSpace, 64 * 1024, 0, TFailure::kWrite, "Stream write error"},
      {"the same on ext2, which reserves no room: the free space is checked", "ext2", true,
       TFill::kSpace, 64 * 1024, 0, TFailure::kWrite, "Stream write error"},
      {"no free inodes under a plain file", "tmpfs:size=4m,nr_inodes=8", false, TFill::kInodes, 0,
       0, TFailure::kCreate, "No space left on device"},
      {"a write cut off midway in a hard-linked file: the old bytes are put back", "", true,
       TFill::kNothing, 0, 64 * 1024, TFailure::kWrite, "Stream write error"},
      {"a write cut off midway in a plain file", "", false, TFill::kNothing, 0, 64 * 1024,
       TFailure::kWrite, "Stream write error"},
  };
  for (const TFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path folder = dir.Path() / "fs";
    fs::create_directory(folder);
    const auto outcome = test::InChild(
        [&] { return MountFor(c, folder); },
        [&] {
          const std::string name = test::TempDir::WriteIn(folder, "saved.txt", kOld);
          if (c.hardLinked) fs::create_hard_link(name, folder / "other.txt");
          if (c.fill == TFill::kSpace) Fill(folder, c.roomLeft);
          for (int i = 0; c.fill == TFill::kInodes &&
                          ::mknod((folder / std::to_string(i)).c_str(), S_IFREG | 0600, 0) == 0;)
            ++i;
          if (c.fileSizeLimit) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
          }
          const std::vector<std::string> before = FilesIn(folder);
          try {
            SaveFile(name, big);
            ADD_FAILURE() << "the save did not fail";
          } catch (const EFCreateError& e) {
            EXPECT_EQ(c.failure, TFailure::kCreate) << e.Message();
            EXPECT_EQ(e.Message(), "Unable to create file \"" + name + "\": " + c.message);
          } catch (const EWriteError& e) {
            EXPECT_EQ(c.failure, TFailure::kWrite) << e.Message();
            EXPECT_EQ(e.Message(), c.message);
          }
          EXPECT_EQ(test::ReadAll(name), kOld);
          EXPECT_EQ(FilesIn(folder), before);  // no temporary file, no backup
        });
    if (outcome == test::TChildOutcome::kCannot) {
      std::printf("skipped, no such filesystem can be made here: %s\n", c.name);
      continue;
    }
    EXPECT_EQ(outcome, test::TChildOutcome::kPassed);
  }
}

TEST(SaveFailureTest, WithoutProcANamedTemporaryFileTakesThePlace) {
  test::TempDir dir;
  const fs::path folder = dir.Path() / "case";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::all);
  const std::string name = test::TempDir::WriteIn(folder, "saved.txt", kOld);
  ::chmod(name.c_str(), 0664);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
  }
  const ino_t before = StatOf(name).st_ino;
  const bool root = ::geteuid() == 0;
  const auto outcome = test::InChild(
      [&] {
        // Linking a handle without /proc is for privileged processes only: root saves as
        // nobody here.
        return test::EnterMountNamespace() &&
               ::mount("none", "/proc", "tmpfs", 0, "size=16k") == 0 &&
               (!root || test::BecomeUser(65534, 65534, {}));
      },
      [&] {
        ASSERT_NE(::access("/proc/self/fd", F_OK), 0);
        EXPECT_NO_THROW(SaveFile(name, "new"));
      });
  if (outcome == test::TChildOutcome::kCannot) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(outcome, test::TChildOutcome::kPassed);
  EXPECT_EQ(test::ReadAll(name), "new");
  EXPECT_NE(StatOf(name).st_ino, before);  // replaced, not written over
  EXPECT_EQ(StatOf(name).st_mode & 07777, 0664u);
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"saved.txt"});
}

// What a save killed at one of its steps leaves: the file holds the old bytes or the whole new
// content (written in place, a mix only beside a copy of the old bytes), and the one file a
// replacing save may leave is its whole new file under its own temporary name, which the next
// save of the same file removes.
struct TKillCase {
  const char* name;
  bool inPlace;  // a hard-linked file, written where it stands
  TSaveStep step;
  const char* content;  // what the file holds after the kill: "old", "new" or "mixed"
  const char* stray;    // what lies beside it: "", "temporary" (the new content) or "backup"
};

TSaveStep killAt;

void KillAtStep(TSaveStep step) {
  if (step == killAt) ::kill(::getpid(), SIGKILL);
}

TEST(SaveFailureTest, AKilledSaveLeavesTheOldOrTheNewContent) {
  const std::string fresh(1 << 20, 'N');
  const TKillCase cases[] = {
      {"replaced, killed while writing", false, TSaveStep::kWriting, "old", ""},
      {"replaced, killed once named", false, TSaveStep::kNamed, "old", "temporary"},
      {"replaced, killed once renamed", false, TSaveStep::kReplaced, "new", ""},
      {"in place, killed once backed up", true, TSaveStep::kBackedUp, "old", "backup"},
      {"in place, killed while writing", true, TSaveStep::kWriting, "mixed", "backup"},
      {"in place, killed once written", true, TSaveStep::kWritten, "new", "backup"},
  };
  for (const TKillCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string name = dir.Write("saved.txt", kOld);
    if (c.inPlace) fs::create_hard_link(name, dir.Path() / "other.txt");
    const std::vector<std::string> files = FilesIn(dir.Path());

    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      killAt = c.step;
      SetSaveStepHook(KillAtStep);
      try {
        SaveFile(name, fresh);
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the step was never reached";

    const std::string now = test::ReadAll(name);
    const char* content = now == kOld ? "old" : now == fresh ? "new" : "mixed";
    EXPECT_STREQ(content, c.content);
    std::vector<std::string> strays;
    for (const std::string& file : FilesIn(dir.Path()))
      if (std::find(files.begin(), files.end(), file) == files.end()) strays.push_back(file);
    ASSERT_EQ(strays.size(), std::string_view(c.stray).empty() ? 0u : 1u);
    if (strays.empty()) continue;
    const std::string strayContent = test::ReadAll((dir.Path() / strays[0]).string());
    if (std::string_view(c.stray) == "temporary") {
      EXPECT_TRUE(IsTemporaryNameFor(strays[0], "saved.txt")) << strays[0];
      EXPECT_EQ(strayContent, fresh);
    } else {
      EXPECT_EQ(strays[0].rfind("saved.txt.fendrel-", 0), 0u) << strays[0];
      EXPECT_EQ(strayContent, kOld);
      fs::remove(dir.Path() / strays[0]);  // the user's copy: no save removes it
    }
    SaveFile(name, "again");
    EXPECT_EQ(test::ReadAll(name), "again");
    EXPECT_EQ(FilesIn(dir.Path()), files) << "the next save left a stray";
  }
}

// A save's new file, named and about to take the place, belongs to that save: another save of
// the same file meanwhile leaves it alone, and the first one then finishes as usual.
TEST(SaveFailureTest, ARunningSavesFileIsNoLeftover) {
  test::TempDir dir;
  const std::string name = dir.Write("saved.txt", kOld);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    SetSaveStepHook([](TSaveStep step) {
      if (step == TSaveStep::kNamed) ::raise(SIGSTOP);
    });
    try {
      SaveFile(name, "first");
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status));
  const std::vector<std::string> held = FilesIn(dir.Path());
  ASSERT_EQ(held.size(), 2u);
  SaveFile(name, "second");
  EXPECT_EQ(test::ReadAll(name), "second");
  EXPECT_EQ(FilesIn(dir.Path()), held) << "the running save's file was taken away";
  ::kill(child, SIGCONT);
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(test::ReadAll(name), "first");
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"saved.txt"});
}

// The access list "user::rw-, user:4646:rw-, group::r--, mask::rw-, other::r--" in the form
// the kernel keeps it: a version, then (tag, permissions, id) entries in tag order.
std::string AccessListValue() {
  std::string value;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) value += static_cast<char>(v >> (8 * i));
  };
  auto put16 = [&](std::uint16_t v) {
    value += static_cast<char>(v);
    value += static_cast<char>(v >> 8);
  };
  auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    put16(tag);
    put16(perm);
    put32(id);
  };
  put32(2);
  constexpr std::uint32_t kNone = 0xFFFFFFFF;
  entry(0x01, 6, kNone);
  entry(0x02, 6, 4646);
  entry(0x04, 4, kNone);
  entry(0x10, 6, kNone);
  entry(0x20, 4, kNone);
  return value;
}

constexpr const char* kAccessList = "system.posix_acl_access";

std::string AccessListOf(const std::string& name) {
  char value[256];
  const ssize_t got = ::getxattr(name.c_str(), kAccessList, value, sizeof value);
  return std::string(value, got > 0 ? static_cast<std::size_t>(got) : 0);
}

struct TKeepCase {
  const char* name;
  bool sticky;  // the folder is world-writable and sticky, like /tmp
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool accessList;
  uid_t saver;  // who saves, in the first of saverGroups, with all of them
  std::vector<gid_t> saverGroups;
};

TEST(SaveFailureTest, TheOwnerGroupModeAndAccessListAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
  const TKeepCase cases[] = {
      {"a group member saves another user's file", false, 4242, 4343, 0620, false, 4545, {4343}},
      {"the owner saves a set-id program", false, 4242, 4343, 06755, false, 4242, {4343}},
      {"root saves a file with an access list", false, 4242, 4343, 04764, true, 0, {}},
      {"the owner saves a file with an access list", false, 4242, 4343, 0664, true, 4242, {4343}},
      {"another user saves a writable file in a sticky folder",
       true,
       4242,
       4343,
       0666,
       false,
       4545,
       {4545}},
  };
  for (const TKeepCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path folder = dir.Path() / "case";
    fs::create_directory(folder);
    ::chmod(dir.Path().c_str(), 0755);
    ::chmod(folder.c_str(), c.sticky ? 01777 : 0777);
    const std::string name = test::TempDir::WriteIn(folder, "saved.txt", kOld);
    ASSERT_EQ(::chown(name.c_str(), c.owner, c.group), 0);
    if (c.accessList) {
      const std::string list = AccessListValue();
      if (::setxattr(name.c_str(), kAccessList, list.data(), list.size(), 0) != 0) {
        std::printf("skipped, this filesystem keeps no access lists: %s\n", c.name);
        continue;
      }
    }
    // The mode last: the access list's owner, mask and other entries follow it.
    ASSERT_EQ(::chmod(name.c_str(), c.mode), 0);
    const std::string list = AccessListOf(name);
    const auto outcome = test::InChild(
        [&] {
          return test::BecomeUser(c.saver, c.saverGroups.empty() ? 0 : c.saverGroups[0],
                                  c.saverGroups);
        },
        [&] { EXPECT_NO_THROW(SaveFile(name, "new")); });
    EXPECT_EQ(outcome, test::TChildOutcome::kPassed);
    const struct stat st = StatOf(name);
    EXPECT_EQ(test::ReadAll(name), "new");
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_gid, c.group);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(AccessListOf(name), list);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"saved.txt"});
  }
}

// Two folders trade names again and again while a file in one of them is saved. The new
// content lands in the folder that was opened, whatever its name by then, and the file there
// keeps its own mode; the other folder's file keeps its content.
TEST(SaveFailureTest, AFolderSwappedDuringTheSaveGetsNothingOfTheOther) {
  test::TempDir dir;
  const fs::path a = dir.Path() / "a", b = dir.Path() / "b";
  fs::create_directory(a);
  fs::create_directory(b);
  const ino_t folderA = StatOf(a).st_ino;
  for (int round = 0; round < 40; ++round) {
    // The folder first made as "a", and the other, under whatever names they have now.
    auto folders = [&] {
      const bool aStayed = StatOf(a).st_ino == folderA;
      return std::pair(aStayed ? a : b, aStayed ? b : a);
    };
    const auto [firstBefore, secondBefore] = folders();
    test::TempDir::WriteIn(firstBefore, "saved.txt", "old a");
    test::TempDir::WriteIn(secondBefore, "saved.txt", "old b");
    ::chmod((firstBefore / "saved.txt").c_str(), 0600);
    ::chmod((secondBefore / "saved.txt").c_str(), 0640);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
      while (!stop) ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
    });
    try {
      SaveFile((a / "saved.txt").string(), "new");
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message();
    }
    stop = true;
    swapper.join();
    const auto [first, second] = folders();
    const std::string one = test::ReadAll((first / "saved.txt").string());
    const std::string two = test::ReadAll((second / "saved.txt").string());
    EXPECT_TRUE((one == "new" && two == "old b") || (one == "old a" && two == "new"))
        << one << " / " << two;
    EXPECT_EQ(StatOf(first / "saved.txt").st_mode & 07777, 0600u);
    EXPECT_EQ(StatOf(second / "saved.txt").st_mode & 07777, 0640u);
    EXPECT_EQ(FilesIn(first).size() + FilesIn(second).size(), 2u);
  }
}

}  // namespace
}  // namespace fendrel
