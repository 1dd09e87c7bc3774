// Saving over what is already there: the file a name leads to gets the new content and keeps
// what it was (mode, links, kind); a failure leaves the old content and no stray file.
#include "platform/file_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/exceptions.h"
#include "tests/support/temp_file.h"

namespace fendrel {
namespace {

namespace fs = std::filesystem;

// The two differ in length as well as in text, 11 bytes against 15, so a file holding a mix or
// only part of the new content equals neither.
constexpr const char* kOld = "old content";
constexpr const char* kNew = "the new content";

using test::FilesIn;

// stat follows symbolic links, so a link's name gives the mode of its target. The mask drops the
// file type and keeps the permission, set-id and sticky bits: 0100600 becomes 0600. If stat fails,
// the zeroed struct gives 0 and the test goes on with a recorded failure.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

enum class TOutcome { kSaved, kCreateError, kWriteError };

// One row of the table. make gets an empty folder of its own and returns the full name; messageEnd
// is compared only when EFCreateError is thrown, and a null check means there is nothing more to
// look at.
struct TCase {
  const char* name;
  bool needsUnprivileged;  // root may write anything: the case shows nothing then
  // Makes what is saved over in folder and returns the name to save to.
  std::function<std::string(const fs::path& folder)> make;
  TOutcome outcome;
  std::string messageEnd;  // after "Unable to create file "NAME": "
  // Checks what the save left, beyond the content and the files in the folder.
  std::function<void(const fs::path& folder)> check;
};

TEST(SaveTest, TheFileANameLeadsToKeepsWhatItWas) {
  const TCase cases[] = {
      {"a new file", false, [](const fs::path& f) { return (f / "new.txt").string(); },
       TOutcome::kSaved, "", nullptr},
      {"a plain file", false,
       [](const fs::path& f) { return test::TempDir::WriteIn(f, "plain.txt", kOld); },
       TOutcome::kSaved, "", nullptr},
      {"a private file stays private", false,
       [](const fs::path& f) {
         const std::string p = test::TempDir::WriteIn(f, "private.txt", kOld);
         ::chmod(p.c_str(), 0600);
         return p;
       },
       TOutcome::kSaved, "",
       [](const fs::path& f) { EXPECT_EQ(ModeOf((f / "private.txt").string()), 0600u); }},
      {"a read-only file is refused", true,
       [](const fs::path& f) {
         // The folder stays writable here, so a save that only renamed a new file over this one
         // would succeed. The refusal has to come from the file's own mode.
         const std::string p = test::TempDir::WriteIn(f, "readonly.txt", kOld);
         ::chmod(p.c_str(), 0444);
         return p;
       },
       TOutcome::kCreateError, "Permission denied", nullptr},
      {"a symbolic link leads to its target", false,
       [](const fs::path& f) {
         test::TempDir::WriteIn(f, "target.txt", kOld);
         // The link's target is relative and so resolves against the link's folder, whatever the
         // working directory is.
         fs::create_symlink("target.txt", f / "link.txt");
         return (f / "link.txt").string();
       },
       TOutcome::kSaved, "",
       [](const fs::path& f) {
         // Reading through the link would also pass if the link had been replaced by a plain file,
         // hence the separate looks at the link and at its target.
         EXPECT_TRUE(fs::is_symlink(f / "link.txt"));
         EXPECT_EQ(test::ReadAll((f / "target.txt").string()), kNew);
       }},
      {"a hard link keeps its other name", false,
       [](const fs::path& f) {
         const std::string p = test::TempDir::WriteIn(f, "one.txt", kOld);
         fs::create_hard_link(p, f / "two.txt");
         return p;
       },
       TOutcome::kSaved, "",
       [](const fs::path& f) {
         // A new file renamed over one.txt would leave two.txt with the old content and bring the
         // link count down to 1.
         EXPECT_EQ(test::ReadAll((f / "two.txt").string()), kNew);
         EXPECT_EQ(fs::hard_link_count(f / "one.txt"), 2u);
       }},
      {"a writable file in a folder that is not", true,
       [](const fs::path& f) {
         const std::string p = test::TempDir::WriteIn(f, "in-locked.txt", kOld);
         // With mode 0500 nothing can be created or renamed in the folder, so the save can succeed
         // only by writing into the existing file.
         fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec);
         return p;
       },
       TOutcome::kSaved, "", nullptr},
      {"a name of 250 bytes", false,
       [](const fs::path& f) { return test::TempDir::WriteIn(f, std::string(250, 'n'), kOld); },
       TOutcome::kSaved, "", nullptr},
      {"a FIFO nobody reads is not replaced", false,
       [](const fs::path& f) {
         // A non-blocking open for writing fails with ENXIO while a FIFO has no reader, and that
         // is the text expected here; a blocking open would wait without end.
         const std::string p = (f / "fifo").string();
         EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
         return p;
       },
       TOutcome::kCreateError, "No such device or address",
       [](const fs::path& f) { EXPECT_TRUE(fs::is_fifo(f / "fifo")); }},
      {"a folder", false,
       [](const fs::path& f) {
         fs::create_directory(f / "folder.txt");
         return (f / "folder.txt").string();
       },
       TOutcome::kCreateError, "Is a directory", nullptr},
      {"in a folder that does not exist", false,
       [](const fs::path& f) { return (f / "no" / "such.txt").string(); }, TOutcome::kCreateError,
       "No such file or directory", nullptr},
  };
  const bool root = ::geteuid() == 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsUnprivileged && root) {
      // GTEST_SKIP would leave the whole test function, so a single row is passed over with a
      // printed note instead.
      std::printf("skipped as root, run as another user by ctest: %s\n", c.name);
      continue;
    }
    test::TempDir dir;
    const fs::path folder = dir.Path() / "case";
    fs::create_directory(folder);
    const std::string name = c.make(folder);
    // symlink_status looks at the name itself without following a link, and reports a missing path
    // as not found instead of throwing.
    const bool existed = fs::exists(fs::symlink_status(name));
    const std::vector<std::string> before = FilesIn(folder);
    // Only regular files are read: reading the FIFO would block, and a folder has no content to
    // compare.
    const std::string oldContent = fs::is_regular_file(name) ? test::ReadAll(name) : "";
    TOutcome outcome = TOutcome::kSaved;
    try {
      SaveFile(name, kNew);
    } catch (const EFCreateError& e) {
      outcome = TOutcome::kCreateError;
      EXPECT_EQ(e.Message(), "Unable to create file \"" + name + "\": " + c.messageEnd);
    } catch (const EWriteError& e) {
      outcome = TOutcome::kWriteError;
      EXPECT_EQ(e.Message(), "Stream write error");
    }
    EXPECT_EQ(outcome, c.outcome);
    // Must come before the folder is cleared away: in the row that locks it, nothing inside could
    // be removed without the write permission.
    fs::permissions(folder, fs::perms::owner_all);
    if (outcome == TOutcome::kSaved) {
      EXPECT_EQ(test::ReadAll(name), kNew);
      // The expected listing is the one from before the save, plus the saved name if it is new.
      // The comparison depends on order, so the appended name has to be sorted into place.
      std::vector<std::string> after = before;
      if (!existed) after.push_back(fs::path(name).filename().string());
      std::sort(after.begin(), after.end());
      EXPECT_EQ(FilesIn(folder), after);  // nothing left beside it
    } else {
      if (fs::is_regular_file(name)) {
        EXPECT_EQ(test::ReadAll(name), oldContent);
      }
      EXPECT_EQ(FilesIn(folder), before);
    }
    if (c.check) c.check(folder);
  }
}

}  // namespace
}  // namespace fendrel
