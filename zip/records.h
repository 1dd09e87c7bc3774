// The ZIP directory records (PKWARE APPNOTE): sizes, signatures and field offsets, and their
// decoding from the byte image that one exact read fills.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace fendrel {

// How far back from the end the end record is looked for: the longest comment (65535 bytes)
// after the 22-byte record, with room to spare that older writers of this reader's family have
// always searched.
inline constexpr std::int64_t kEndRecordSearchLength = 65686;
// General-purpose bit 0, the same in the local and the central headers.
inline constexpr std::uint16_t kFlagEncrypted = 0x0001;

struct EndOfCentralDirRecord {
  static constexpr std::size_t kSize = 22;
  static constexpr std::uint32_t kSignature = 0x06054B50;
  static constexpr std::size_t kOffSignature = 0;
  static constexpr std::size_t kOffThisDisk = 4;
  static constexpr std::size_t kOffCentralDirDisk = 6;
  static constexpr std::size_t kOffEntriesThisDisk = 8;
  static constexpr std::size_t kOffTotalEntries = 10;
  static constexpr std::size_t kOffCentralDirSize = 12;
  static constexpr std::size_t kOffCentralDirOffset = 16;
  static constexpr std::size_t kOffCommentLength = 20;
  using Image = std::array<std::uint8_t, kSize>;

  std::uint32_t Signature = 0;
  std::uint16_t ThisDisk = 0;
  std::uint16_t CentralDirDisk = 0;
  std::uint16_t EntriesThisDisk = 0;
  std::uint16_t TotalEntries = 0;
  std::uint32_t CentralDirSize = 0;
  std::uint32_t CentralDirOffset = 0;
  std::uint16_t CommentLength = 0;

  static EndOfCentralDirRecord Decode(const std::uint8_t* image);
};

struct Zip64EndLocator {
  static constexpr std::size_t kSize = 20;
  static constexpr std::uint32_t kSignature = 0x07064B50;
  static constexpr std::size_t kOffSignature = 0;
  static constexpr std::size_t kOffEndRecordDisk = 4;
  static constexpr std::size_t kOffEndRecordOffset = 8;
  static constexpr std::size_t kOffTotalDisks = 16;
  using Image = std::array<std::uint8_t, kSize>;

  std::uint32_t Signature = 0;
  std::uint32_t EndRecordDisk = 0;
  std::uint64_t EndRecordOffset = 0;
  std::uint32_t TotalDisks = 0;

  static Zip64EndLocator Decode(const std::uint8_t* image);
};

struct Zip64EndRecord {
  static constexpr std::size_t kSize = 56;
  static constexpr std::uint32_t kSignature = 0x06064B50;
  static constexpr std::size_t kOffSignature = 0;
  static constexpr std::size_t kOffRecordSize = 4;
  static constexpr std::size_t kOffVersionMadeBy = 12;
  static constexpr std::size_t kOffVersionNeeded = 14;
  static constexpr std::size_t kOffThisDisk = 16;
  static constexpr std::size_t kOffCentralDirDisk = 20;
  static constexpr std::size_t kOffEntriesThisDisk = 24;
  static constexpr std::size_t kOffTotalEntries = 32;
  static constexpr std::size_t kOffCentralDirSize = 40;
  static constexpr std::size_t kOffCentralDirOffset = 48;
  using Image = std::array<std::uint8_t, kSize>;

  std::uint32_t Signature = 0;
  std::uint64_t RecordSize = 0;
  std::uint16_t VersionMadeBy = 0;
  std::uint16_t VersionNeeded = 0;
  std::uint32_t ThisDisk = 0;
  std::uint32_t CentralDirDisk = 0;
  std::uint64_t EntriesThisDisk = 0;
  std::uint64_t TotalEntries = 0;
  std::uint64_t CentralDirSize = 0;
  std::uint64_t CentralDirOffset = 0;

  static Zip64EndRecord Decode(const std::uint8_t* image);
};

struct CentralFileHeader {
  static constexpr std::size_t kSize = 46;
  static constexpr std::uint32_t kSignature = 0x02014B50;
  static constexpr std::size_t kOffSignature = 0;
  static constexpr std::size_t kOffVersionMadeBy = 4;
  static constexpr std::size_t kOffVersionNeeded = 6;
  static constexpr std::size_t kOffFlags = 8;
  static constexpr std::size_t kOffCompressionMethod = 10;
  static constexpr std::size_t kOffModTime = 12;
  static constexpr std::size_t kOffModDate = 14;
  static constexpr std::size_t kOffCrc32 = 16;
  static constexpr std::size_t kOffCompressedSize = 20;
  static constexpr std::size_t kOffUncompressedSize = 24;
  static constexpr std::size_t kOffFileNameLength = 28;
  static constexpr std::size_t kOffExtraFieldLength = 30;
  static constexpr std::size_t kOffFileCommentLength = 32;
  static constexpr std::size_t kOffDiskNumberStart = 34;
  static constexpr std::size_t kOffInternalAttributes = 36;
  static constexpr std::size_t kOffExternalAttributes = 38;
  static constexpr std::size_t kOffLocalHeaderOffset = 42;
  static constexpr std::uint16_t kFlagUtf8Name = 0x0800;
  using Image = std::array<std::uint8_t, kSize>;

  std::uint32_t Signature = 0;
  std::uint16_t VersionMadeBy = 0;
  std::uint16_t VersionNeeded = 0;
  std::uint16_t Flags = 0;
  std::uint16_t CompressionMethod = 0;
  std::uint16_t ModTime = 0;
  std::uint16_t ModDate = 0;
  std::uint32_t Crc32 = 0;
  std::uint32_t CompressedSize = 0;
  std::uint32_t UncompressedSize = 0;
  std::uint16_t FileNameLength = 0;
  std::uint16_t ExtraFieldLength = 0;
  std::uint16_t FileCommentLength = 0;
  std::uint16_t DiskNumberStart = 0;
  std::uint16_t InternalAttributes = 0;
  std::uint32_t ExternalAttributes = 0;
  std::uint32_t LocalHeaderOffset = 0;

  static CentralFileHeader Decode(const std::uint8_t* image);
};

struct ExtraFieldHeader {
  static constexpr std::size_t kSize = 4;
  static constexpr std::size_t kOffHeaderId = 0;
  static constexpr std::size_t kOffDataSize = 2;
  static constexpr std::uint16_t kZip64ExtendedInfoId = 0x0001;
  static constexpr std::uint16_t kUnicodePathId = 0x7075;

  std::uint16_t HeaderId = 0;
  std::uint16_t DataSize = 0;

  static ExtraFieldHeader Decode(const std::uint8_t* image);
};

// Hands each block of an extra area to visit(id, data, dataSize), in order. A block that claims
// more than the area holds is handed only as far as the area goes, and the walk ends there.
template <class Visit>
void ForEachExtraBlock(const std::uint8_t* area, std::size_t length, Visit&& visit) {
  for (std::size_t at = 0; at + ExtraFieldHeader::kSize <= length;) {
    const ExtraFieldHeader block = ExtraFieldHeader::Decode(area + at);
    const std::size_t dataSize =
        std::min<std::size_t>(block.DataSize, length - at - ExtraFieldHeader::kSize);
    visit(block.HeaderId, area + at + ExtraFieldHeader::kSize, dataSize);
    at += ExtraFieldHeader::kSize + block.DataSize;
  }
}

// The ZIP64 extended information block. Its fields are optional: each one is present only when
// the central header's own field holds its maximum value, and they appear in this order.
struct Zip64ExtendedInfo {
  static constexpr std::size_t kMaxSize = 28;
  static constexpr std::uint32_t kFieldAbsent32 = 0xFFFFFFFF;
  static constexpr std::uint16_t kFieldAbsent16 = 0xFFFF;

  bool HasUncompressedSize = false;
  bool HasCompressedSize = false;
  bool HasLocalHeaderOffset = false;
  bool HasDiskNumberStart = false;
  std::uint64_t UncompressedSize = 0;
  std::uint64_t CompressedSize = 0;
  std::uint64_t LocalHeaderOffset = 0;
  std::uint32_t DiskNumberStart = 0;

  // Takes the fields that the header marks as present and that fit inside the block's data.
  static Zip64ExtendedInfo Decode(const CentralFileHeader& header, const std::uint8_t* data,
                                  std::size_t dataSize);
};

// Info-ZIP Unicode path block: version, CRC-32 of the name as stored, then the UTF-8 name.
struct UnicodePathExtraField {
  static constexpr std::size_t kFixedSize = 5;
  static constexpr std::uint8_t kVersion = 1;
  static constexpr std::size_t kOffVersion = 0;
  static constexpr std::size_t kOffNameCrc32 = 1;
  static constexpr std::size_t kOffName = 5;
};

// The local file header that stands before each entry's data; the central header's copy of
// its fields is what a listing reads, this one is what an extracting tool reads.
struct LocalFileHeader {
  static constexpr std::size_t kSize = 30;
  static constexpr std::uint32_t kSignature = 0x04034B50;
  static constexpr std::size_t kOffSignature = 0;
  static constexpr std::size_t kOffVersionNeeded = 4;
  static constexpr std::size_t kOffFlags = 6;
  static constexpr std::size_t kOffCompressionMethod = 8;
  static constexpr std::size_t kOffModTime = 10;
  static constexpr std::size_t kOffModDate = 12;
  static constexpr std::size_t kOffCrc32 = 14;
  static constexpr std::size_t kOffCompressedSize = 18;
  static constexpr std::size_t kOffUncompressedSize = 22;
  static constexpr std::size_t kOffFileNameLength = 26;
  static constexpr std::size_t kOffExtraFieldLength = 28;
  // Bit 3: the CRC and sizes follow the data, in a data descriptor, and are zero here.
  static constexpr std::uint16_t kFlagDataDescriptor = 0x0008;

  std::uint32_t Signature = 0;
  std::uint16_t VersionNeeded = 0;
  std::uint16_t Flags = 0;
  std::uint16_t CompressionMethod = 0;
  std::uint32_t Crc32 = 0;
  std::uint32_t CompressedSize = 0;
  std::uint32_t UncompressedSize = 0;
  std::uint16_t FileNameLength = 0;
  std::uint16_t ExtraFieldLength = 0;

  static LocalFileHeader Decode(const std::uint8_t* image);
};

// The data descriptor after an entry's data: an optional signature, the CRC-32, and the two
// sizes in 4 bytes each, or 8 in a ZIP64 entry.
struct DataDescriptor {
  static constexpr std::uint32_t kSignature = 0x08074B50;
  static constexpr std::size_t kSignatureSize = 4;
  static constexpr std::size_t kSize = 12;
  static constexpr std::size_t kZip64Size = 20;
};

}  // namespace fendrel
