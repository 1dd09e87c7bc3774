// A count or a size that an archive states sizes nothing before the bytes are there: the check
// and the listing of an archive whose ZIP64 end record claims 2^31 - 1 entries in a file of
// 99 GB of zeros (sparse on disk, or a server's claim) end with the reader's error, in little
// memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "check/archive_check.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "tests/support/archive_builder.h"
#include "zip/unzipper.h"

#ifndef _WIN32
#include <sys/resource.h>

#include "tests/support/child_process.h"
#endif

namespace fendrel {
namespace {

using namespace fendrel::test;

// Zeros but for its tail: the ZIP64 end records of a directory of 2^31 - 1 headers at 0.
class TClaimingStream : public TStream {
 public:
  TClaimingStream() {
    const std::uint64_t count = 0x7FFFFFFF;
    const std::uint64_t directorySize = count * CentralFileHeader::kSize;
    Zip64EndRecordFields z;
    z.entriesThisDisk = z.totalEntries = count;
    z.centralDirSize = directorySize;
    z.centralDirOffset = 0;
    const std::uint64_t zip64At = directorySize;
    tail_ = Zip64EndRecordBytes(z) + Zip64Locator(zip64At);
    EndRecordFields end;
    end.entriesThisDisk = end.totalEntries = 0xFFFF;
    end.centralDirSize = 0xFFFFFFFF;
    end.centralDirOffset = 0xFFFFFFFF;
    tail_ += EndRecord(end);
    // The records right after the directory claimed, where the file ends.
    size_ = static_cast<std::int64_t>(zip64At + tail_.size());
    tailStart_ = static_cast<std::int64_t>(zip64At);
  }
  std::int64_t Size() const override { return size_; }
  std::int64_t Position() const override { return position_; }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    const std::int64_t target = origin == TSeekOrigin::soBeginning ? offset : position_ + offset;
    if (target < 0) return -1;
    return position_ = target;
  }
  std::size_t Read(void* buffer, std::size_t count) override {
    auto* out = static_cast<char*>(buffer);
    const std::size_t n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(size_ - position_, 0, static_cast<std::int64_t>(count)));
    for (std::size_t i = 0; i < n; ++i) {
      const std::int64_t at = position_ + static_cast<std::int64_t>(i);
      out[i] = at >= tailStart_ ? tail_[static_cast<std::size_t>(at - tailStart_)] : '\0';
    }
    position_ += static_cast<std::int64_t>(n);
    return n;
  }

 private:
  Bytes tail_;
  std::int64_t size_ = 0;
  std::int64_t tailStart_ = 0;
  std::int64_t position_ = 0;
};

class TIgnore : public TFindingSink {
 public:
  void Finding(const TFinding&) override {}
};

// The message the check ends with, deep or not; nothing when it ended without one.
std::optional<std::string> CheckError(bool deep) {
  TClaimingStream stream;
  TCheckOptions options;
  options.deep = deep;
  TIgnore sink;
  try {
    CheckArchive(stream, "claims.zip", options, sink);
  } catch (const Exception& e) {
    return e.Message();
  }
  return std::nullopt;
}

std::optional<std::string> ListingError() {
  TClaimingStream stream;
  TUnZipper reader;
  reader.SetFileName("claims.zip");
  try {
    reader.Examine(stream);
  } catch (const Exception& e) {
    return e.Message();
  }
  return std::nullopt;
}

void ExpectTheReadersError() {
  const std::optional<std::string> listing = ListingError();
  ASSERT_TRUE(listing.has_value());
  EXPECT_EQ(*listing, "Corrupt ZIP file claims.zip.");
  EXPECT_EQ(CheckError(true), listing);
  EXPECT_EQ(CheckError(false), listing);
}

TEST(StatedCountTest, AClaimedDirectorySizesNothing) {
  ExpectTheReadersError();
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// The same within 2 GiB of address space, where an index made room for from the count alone
// (16 GiB) cannot be had.
TEST(StatedCountTest, AClaimedDirectoryFitsInLittleMemory) {
  const auto outcome = InChild(
      [] {
        const rlimit limit{std::uint64_t{2} << 30, std::uint64_t{2} << 30};
        return ::setrlimit(RLIMIT_AS, &limit) == 0;
      },
      [] { ExpectTheReadersError(); });
  if (outcome == TChildOutcome::kCannot) GTEST_SKIP() << "no address-space limit here";
  EXPECT_EQ(outcome, TChildOutcome::kPassed);
}
#endif

}  // namespace
}  // namespace fendrel
