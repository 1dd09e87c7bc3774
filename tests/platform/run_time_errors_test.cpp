/*
 * Pins the tables that turn Windows error codes and errno values into run-time codes, the message
 * for a code without its own text, and the test for a missing or malformed name. Each loop streams
 * the code it tried, so a failure names its row.
 */
#include "platform/run_time_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/file_checks.h"

namespace fendrel {
namespace {

TEST(RunTimeErrorsTest, WindowsCodesMapToRunTimeCodes) {
  // 19, 25 and 31 each gain 131 (19 + 131 = 150), several codes fold into 5, and 18, 33 and 1224
  // come back unchanged.
  const std::pair<std::uint32_t, int> cases[] = {
      {19, 150}, {25, 156}, {31, 162}, {32, 5}, {145, 5}, {183, 5}, {112, 101},
      {206, 3},  {2, 2},    {3, 3},    {5, 5},  {18, 18}, {33, 33}, {1224, 1224},
  };
  for (auto [windows, runTime] : cases)
    EXPECT_EQ(RunTimeCodeFromWindowsError(windows), runTime) << windows;
}

TEST(RunTimeErrorsTest, ErrnoMapsInTheSameSpirit) {
  // EIO stands for the fallback: an errno without a mapping is returned as it is.
  const std::pair<int, int> cases[] = {
      {EACCES, 5},       {EPERM, 5},  {EROFS, 5},  {ETXTBSY, 5},  {ENOENT, 2}, {ENOTDIR, 3},
      {ENAMETOOLONG, 3}, {EMFILE, 4}, {ENFILE, 4}, {ENOSPC, 101}, {EIO, EIO},
  };
  for (auto [error, runTime] : cases) EXPECT_EQ(RunTimeCodeFromErrno(error), runTime) << error;
}

// Codes without a message of their own show at least three digits.
TEST(RunTimeErrorsTest, UnknownCodesShowAtLeastThreeDigits) {
  const std::pair<int, const char*> cases[] = {
      {150, "Unknown Run-Time error : 150"},
      {7, "Unknown Run-Time error : 007"},
      {1224, "Unknown Run-Time error : 1224"},
  };
  for (auto [code, message] : cases) EXPECT_EQ(RunTimeErrorMessage(code), message) << code;
}

TEST(RunTimeErrorsTest, WindowsErrorsThatMeanMissingOrMalformed) {
  for (std::uint32_t code : {2u, 3u, 15u, 21u, 53u, 67u, 87u, 123u, 161u})
    EXPECT_TRUE(IsMissingOrMalformedWindowsError(code)) << code;
  // Denied access (5) and a sharing violation (32) say that something is there, so they must not
  // count as missing.
  for (std::uint32_t code : {0u, 1u, 5u, 32u, 1920u})
    EXPECT_FALSE(IsMissingOrMalformedWindowsError(code)) << code;
}

}  // namespace
}  // namespace fendrel
