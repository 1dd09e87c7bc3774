/*
 * Checks seeking, size and exact reads of THandleStream on a file whose byte at offset n is the
 * digit n, so that a byte read tells where it came from. The fixture opens the file anew for each
 * test and builds the stream on its raw handle, so no position carries over from one test to the
 * next.
 */
#include "platform/handle_stream.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/os_file.h"
#include "tests/support/temp_file.h"

namespace fendrel {
namespace {

// A stream over a file of the ten bytes "0123456789".
class HandleStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int error = 0;
    file_ = os::OpenForSharedRead(dir_.Write("ten.bin", "0123456789"), &error);
    ASSERT_TRUE(file_) << error;
    stream_ = std::make_unique<THandleStream>(file_.Get());
  }

  test::TempDir dir_;
  TFileHandle file_;
  // Members are destroyed in reverse order: the stream goes before the handle it was built on, and
  // the handle before the folder.
  std::unique_ptr<THandleStream> stream_;
};

TEST_F(HandleStreamTest, SizeLeavesPositionAlone) {
  EXPECT_EQ(stream_->Seek(3, TSeekOrigin::soBeginning), 3);
  EXPECT_EQ(stream_->Size(), 10);
  EXPECT_EQ(stream_->Position(), 3);
}

TEST_F(HandleStreamTest, SeeksFromStartAndFromCurrent) {
  EXPECT_EQ(stream_->Seek(7, TSeekOrigin::soBeginning), 7);
  // Relative moves start from the current position: 7 - 5 = 2, reading '2' advances to 3, and 3 +
  // 4 = 7.
  EXPECT_EQ(stream_->Seek32(-5), 2);
  char c = 0;
  stream_->ReadBuffer(&c, 1);
  EXPECT_EQ(c, '2');
  EXPECT_EQ(stream_->Seek32(4), 7);
  // Beyond the end is accepted; a read there delivers nothing.
  EXPECT_EQ(stream_->Seek(100, TSeekOrigin::soBeginning), 100);
  EXPECT_EQ(stream_->Read(&c, 1), 0u);
}

TEST_F(HandleStreamTest, NegativeTargetIsRefusedAndPositionStays) {
  stream_->Seek(4, TSeekOrigin::soBeginning);
  EXPECT_EQ(stream_->Seek(-1, TSeekOrigin::soBeginning), -1);
  EXPECT_EQ(stream_->Position(), 4);
  EXPECT_EQ(stream_->Seek32(-5), -1);
  EXPECT_EQ(stream_->Position(), 4);
}

TEST_F(HandleStreamTest, ExactReadRaisesWhenShortByOneByte) {
  char buffer[16] = {};
  stream_->Seek(6, TSeekOrigin::soBeginning);
  EXPECT_NO_THROW(stream_->ReadBuffer(buffer, 4));
  EXPECT_EQ(std::string(buffer, 4), "6789");
  stream_->Seek(6, TSeekOrigin::soBeginning);
  try {
    // Four bytes are left from offset 6, so asking for five falls short by one.
    stream_->ReadBuffer(buffer, 5);
    FAIL() << "no exception";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
}

TEST_F(HandleStreamTest, ZeroByteReadAlwaysSucceeds) {
  stream_->Seek(50, TSeekOrigin::soBeginning);
  EXPECT_NO_THROW(stream_->ReadBuffer(nullptr, 0));
}

}  // namespace
}  // namespace fendrel
