// Test steps that must run in a process of their own: as another user, with a file-size limit,
// in a mount namespace with a small filesystem or without /proc, or to be killed midway.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace fendrel::test {

inline constexpr int kChildCannot = 77;  // the child could not set up what the case needs

// Whether the process now has a mount namespace of its own, whose mounts go with it: as root
// directly, otherwise inside a user namespace where it is root.
inline bool EnterMountNamespace() {
  if (::geteuid() != 0) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    auto write = [](const char* file, const std::string& text) {
      const int fd = ::open(file, O_WRONLY);
      const bool done =
          fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (fd >= 0) ::close(fd);
      return done;
    };
    if (!write("/proc/self/setgroups", "deny") ||
        !write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return false;
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

enum class TChildOutcome { kPassed, kFailed, kCannot };

// Runs body in a forked child. Its failed expectations are printed by the child and fail the
// case here; body calls _exit(kChildCannot) (or returns false from setUp) where the system
// cannot make its case, and the case is then skipped by the caller.
inline TChildOutcome InChild(const std::function<bool()>& setUp,
                             const std::function<void()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (setUp && !setUp()) ::_exit(kChildCannot);
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return TChildOutcome::kFailed;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kChildCannot) return TChildOutcome::kCannot;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? TChildOutcome::kPassed
                                                       : TChildOutcome::kFailed;
}

// Becomes the user and group given, with only the extra groups given: the test runs as root.
inline bool BecomeUser(uid_t uid, gid_t gid, const std::vector<gid_t>& list) {
  return ::setgroups(list.size(), list.data()) == 0 && ::setresgid(gid, gid, gid) == 0 &&
         ::setresuid(uid, uid, uid) == 0;
}

}  // namespace fendrel::test
