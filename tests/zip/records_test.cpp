/*
 * Decodes byte images in which each byte equals its own offset, then compares the fields of the
 * ZIP record types with the values those offsets imply. An expected constant therefore spells out
 * where its field sits and how wide it is. The last test sets marker values in a central header
 * and checks which 64-bit fields are then taken from an extra block of a given length.
 */
#include "zip/records.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace fendrel {
namespace {

// An image whose every byte differs (0, 1, 2, ...), so a field decoded from the wrong offset or
// with the wrong width cannot give the expected value.
std::vector<std::uint8_t> Counting(std::size_t size) {
  std::vector<std::uint8_t> image(size);
  // The counter is a byte, so the values stay distinct only up to 256 bytes; past that they would
  // repeat and a wrong offset could go unnoticed.
  std::iota(image.begin(), image.end(), std::uint8_t{0});
  return image;
}

TEST(RecordsTest, EndOfCentralDirRecordFieldsAtTheirOffsets) {
  const auto image = Counting(EndOfCentralDirRecord::kSize);
  const auto r = EndOfCentralDirRecord::Decode(image.data());
  // Little-endian: bytes 00 01 02 03 read as 0x03020100, so the lowest byte of an expected value
  // is the field's offset.
  EXPECT_EQ(r.Signature, 0x03020100u);
  EXPECT_EQ(r.ThisDisk, 0x0504);
  EXPECT_EQ(r.CentralDirDisk, 0x0706);
  EXPECT_EQ(r.EntriesThisDisk, 0x0908);
  EXPECT_EQ(r.TotalEntries, 0x0B0A);
  EXPECT_EQ(r.CentralDirSize, 0x0F0E0D0Cu);
  EXPECT_EQ(r.CentralDirOffset, 0x13121110u);
  EXPECT_EQ(r.CommentLength, 0x1514);
}

TEST(RecordsTest, Zip64LocatorAndEndRecordFieldsAtTheirOffsets) {
  // The temporary image is destroyed at the end of this statement, so the checks below need Decode
  // to have copied the values out.
  const auto loc = Zip64EndLocator::Decode(Counting(Zip64EndLocator::kSize).data());
  EXPECT_EQ(loc.Signature, 0x03020100u);
  EXPECT_EQ(loc.EndRecordDisk, 0x07060504u);
  EXPECT_EQ(loc.EndRecordOffset, 0x0F0E0D0C0B0A0908ull);
  EXPECT_EQ(loc.TotalDisks, 0x13121110u);

  const auto rec = Zip64EndRecord::Decode(Counting(Zip64EndRecord::kSize).data());
  EXPECT_EQ(rec.Signature, 0x03020100u);
  EXPECT_EQ(rec.RecordSize, 0x0B0A090807060504ull);
  EXPECT_EQ(rec.VersionMadeBy, 0x0D0C);
  EXPECT_EQ(rec.VersionNeeded, 0x0F0E);
  EXPECT_EQ(rec.ThisDisk, 0x13121110u);
  EXPECT_EQ(rec.CentralDirDisk, 0x17161514u);
  EXPECT_EQ(rec.EntriesThisDisk, 0x1F1E1D1C1B1A1918ull);
  EXPECT_EQ(rec.TotalEntries, 0x2726252423222120ull);
  EXPECT_EQ(rec.CentralDirSize, 0x2F2E2D2C2B2A2928ull);
  EXPECT_EQ(rec.CentralDirOffset, 0x3736353433323130ull);
}

TEST(RecordsTest, CentralFileHeaderFieldsAtTheirOffsets) {
  const auto h = CentralFileHeader::Decode(Counting(CentralFileHeader::kSize).data());
  EXPECT_EQ(h.Signature, 0x03020100u);
  EXPECT_EQ(h.VersionMadeBy, 0x0504);
  EXPECT_EQ(h.VersionNeeded, 0x0706);
  EXPECT_EQ(h.Flags, 0x0908);
  EXPECT_EQ(h.CompressionMethod, 0x0B0A);
  EXPECT_EQ(h.ModTime, 0x0D0C);
  EXPECT_EQ(h.ModDate, 0x0F0E);
  EXPECT_EQ(h.Crc32, 0x13121110u);
  EXPECT_EQ(h.CompressedSize, 0x17161514u);
  EXPECT_EQ(h.UncompressedSize, 0x1B1A1918u);
  EXPECT_EQ(h.FileNameLength, 0x1D1C);
  EXPECT_EQ(h.ExtraFieldLength, 0x1F1E);
  EXPECT_EQ(h.FileCommentLength, 0x2120);
  EXPECT_EQ(h.DiskNumberStart, 0x2322);
  EXPECT_EQ(h.InternalAttributes, 0x2524);
  // This four-byte field starts at 0x26 = 38, which is not a multiple of four, so the layout has
  // no alignment padding.
  EXPECT_EQ(h.ExternalAttributes, 0x29282726u);
  EXPECT_EQ(h.LocalHeaderOffset, 0x2D2C2B2Au);

  const auto x = ExtraFieldHeader::Decode(Counting(ExtraFieldHeader::kSize).data());
  EXPECT_EQ(x.HeaderId, 0x0100);
  EXPECT_EQ(x.DataSize, 0x0302);
}

TEST(RecordsTest, Zip64ExtendedInfoTakesOnlyFieldsMarkedAndPresent) {
  const auto data = Counting(Zip64ExtendedInfo::kMaxSize);
  struct Case {
    const char* what;
    std::uint32_t uncompressed, compressed, offset;
    std::uint16_t disk;
    std::size_t dataSize;
    bool hasU, hasC, hasO, hasD;
    std::uint64_t u, c, o;
  };
  constexpr std::uint32_t M = 0xFFFFFFFF;
  constexpr std::uint64_t F0 = 0x0706050403020100ull, F1 = 0x0F0E0D0C0B0A0908ull,
                          F2 = 0x1716151413121110ull;
  // Present fields are packed in a fixed order with no gap for unmarked ones: when only the
  // compressed size is marked it takes bytes 0 to 7, F0. With 12 bytes and three marks, the first
  // field uses 8 and the 4 left are too few for the next, which stays absent and 0.
  const Case cases[] = {
      {"all four", M, M, M, 0xFFFF, 28, true, true, true, true, F0, F1, F2},
      {"sizes only, 16 bytes", M, M, 5, 0, 16, true, true, false, false, F0, F1, 0},
      {"compressed size first when size fits", 7, M, 5, 0, 8, false, true, false, false, 0, F0, 0},
      {"offset alone", 7, 8, M, 0, 8, false, false, true, false, 0, 0, F0},
      {"marked but block too short", M, M, M, 0, 12, true, false, false, false, F0, 0, 0},
      {"nothing marked", 1, 2, 3, 0, 28, false, false, false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CentralFileHeader h;
    h.UncompressedSize = c.uncompressed;
    h.CompressedSize = c.compressed;
    h.LocalHeaderOffset = c.offset;
    h.DiskNumberStart = c.disk;
    const auto info = Zip64ExtendedInfo::Decode(h, data.data(), c.dataSize);
    EXPECT_EQ(info.HasUncompressedSize, c.hasU);
    EXPECT_EQ(info.HasCompressedSize, c.hasC);
    EXPECT_EQ(info.HasLocalHeaderOffset, c.hasO);
    EXPECT_EQ(info.HasDiskNumberStart, c.hasD);
    EXPECT_EQ(info.UncompressedSize, c.u);
    EXPECT_EQ(info.CompressedSize, c.c);
    EXPECT_EQ(info.LocalHeaderOffset, c.o);
  }
}

}  // namespace
}  // namespace fendrel
