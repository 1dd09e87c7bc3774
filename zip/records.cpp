/*
 * Turns the byte images of ZIP directory records into plain structs, reading each field at its own
 * offset, so struct padding plays no part. The fixed-size decoders check neither bounds nor
 * signatures: the caller supplies at least kSize readable bytes and compares Signature itself
 * where the record has one. Zip64ExtendedInfo differs: it is bounded by a length and needs the
 * central header decoded first.
 */
#include "zip/records.h"

#include "zip/little_endian.h"

namespace fendrel {

EndOfCentralDirRecord EndOfCentralDirRecord::Decode(const std::uint8_t* p) {
  EndOfCentralDirRecord r;
  r.Signature = le::U32(p + kOffSignature);
  r.ThisDisk = le::U16(p + kOffThisDisk);
  r.CentralDirDisk = le::U16(p + kOffCentralDirDisk);
  r.EntriesThisDisk = le::U16(p + kOffEntriesThisDisk);
  r.TotalEntries = le::U16(p + kOffTotalEntries);
  r.CentralDirSize = le::U32(p + kOffCentralDirSize);
  r.CentralDirOffset = le::U32(p + kOffCentralDirOffset);
  r.CommentLength = le::U16(p + kOffCommentLength);
  return r;
}

// EndRecordOffset is the full unsigned 64-bit value, so it can exceed a signed file position;
// LocateEndRecords tests that before seeking.
Zip64EndLocator Zip64EndLocator::Decode(const std::uint8_t* p) {
  Zip64EndLocator r;
  r.Signature = le::U32(p + kOffSignature);
  r.EndRecordDisk = le::U32(p + kOffEndRecordDisk);
  r.EndRecordOffset = le::U64(p + kOffEndRecordOffset);
  r.TotalDisks = le::U32(p + kOffTotalDisks);
  return r;
}

Zip64EndRecord Zip64EndRecord::Decode(const std::uint8_t* p) {
  Zip64EndRecord r;
  r.Signature = le::U32(p + kOffSignature);
  r.RecordSize = le::U64(p + kOffRecordSize);
  r.VersionMadeBy = le::U16(p + kOffVersionMadeBy);
  r.VersionNeeded = le::U16(p + kOffVersionNeeded);
  r.ThisDisk = le::U32(p + kOffThisDisk);
  r.CentralDirDisk = le::U32(p + kOffCentralDirDisk);
  r.EntriesThisDisk = le::U64(p + kOffEntriesThisDisk);
  r.TotalEntries = le::U64(p + kOffTotalEntries);
  r.CentralDirSize = le::U64(p + kOffCentralDirSize);
  r.CentralDirOffset = le::U64(p + kOffCentralDirOffset);
  return r;
}

// Sizes and offset stay as stored, even at 0xFFFFFFFF, because Zip64ExtendedInfo::Decode later
// tests for that value.
CentralFileHeader CentralFileHeader::Decode(const std::uint8_t* p) {
  CentralFileHeader r;
  r.Signature = le::U32(p + kOffSignature);
  r.VersionMadeBy = le::U16(p + kOffVersionMadeBy);
  r.VersionNeeded = le::U16(p + kOffVersionNeeded);
  r.Flags = le::U16(p + kOffFlags);
  r.CompressionMethod = le::U16(p + kOffCompressionMethod);
  r.ModTime = le::U16(p + kOffModTime);
  r.ModDate = le::U16(p + kOffModDate);
  r.Crc32 = le::U32(p + kOffCrc32);
  r.CompressedSize = le::U32(p + kOffCompressedSize);
  r.UncompressedSize = le::U32(p + kOffUncompressedSize);
  r.FileNameLength = le::U16(p + kOffFileNameLength);
  r.ExtraFieldLength = le::U16(p + kOffExtraFieldLength);
  r.FileCommentLength = le::U16(p + kOffFileCommentLength);
  r.DiskNumberStart = le::U16(p + kOffDiskNumberStart);
  r.InternalAttributes = le::U16(p + kOffInternalAttributes);
  r.ExternalAttributes = le::U32(p + kOffExternalAttributes);
  r.LocalHeaderOffset = le::U32(p + kOffLocalHeaderOffset);
  return r;
}

// DataSize is the block's own claim; ForEachExtraBlock cuts it to what the area holds.
ExtraFieldHeader ExtraFieldHeader::Decode(const std::uint8_t* p) {
  ExtraFieldHeader r;
  r.HeaderId = le::U16(p + kOffHeaderId);
  r.DataSize = le::U16(p + kOffDataSize);
  return r;
}

// Read by the fields the header marks: see Decisions in README.md.
Zip64ExtendedInfo Zip64ExtendedInfo::Decode(const CentralFileHeader& header,
                                            const std::uint8_t* data, std::size_t dataSize) {
  Zip64ExtendedInfo r;
  std::size_t at = 0;
  bool cutShort = false;  // a field that does not fit ends the block: later ones would be misread
  // An unwanted field takes no bytes, so the position stays put. With only UncompressedSize and
  // LocalHeaderOffset marked, 16 bytes give them at 0 and 8; with 12 bytes the second needs 8 + 8
  // > 12 and sets cutShort.
  auto take64 = [&](bool wanted, bool& has, std::uint64_t& value) {
    if (!wanted || cutShort) return;
    if (at + 8 > dataSize) {
      cutShort = true;
      return;
    }
    has = true;
    value = le::U64(data + at);
    at += 8;
  };
  take64(header.UncompressedSize == kFieldAbsent32, r.HasUncompressedSize, r.UncompressedSize);
  take64(header.CompressedSize == kFieldAbsent32, r.HasCompressedSize, r.CompressedSize);
  take64(header.LocalHeaderOffset == kFieldAbsent32, r.HasLocalHeaderOffset, r.LocalHeaderOffset);
  // The disk number takes 4 bytes here against 2 in the header. Without the cutShort test, the 4
  // bytes left over in a 12-byte block whose second 8-byte field did not fit would pass as a disk
  // number.
  if (header.DiskNumberStart == kFieldAbsent16 && !cutShort && at + 4 <= dataSize) {
    r.HasDiskNumberStart = true;
    r.DiskNumberStart = le::U32(data + at);
  }
  return r;
}

// Modification time and date are skipped, having no fields in this struct. Callers must test
// kFlagDataDescriptor in Flags before relying on Crc32 and the sizes.
LocalFileHeader LocalFileHeader::Decode(const std::uint8_t* p) {
  LocalFileHeader r;
  r.Signature = le::U32(p + kOffSignature);
  r.VersionNeeded = le::U16(p + kOffVersionNeeded);
  r.Flags = le::U16(p + kOffFlags);
  r.CompressionMethod = le::U16(p + kOffCompressionMethod);
  r.Crc32 = le::U32(p + kOffCrc32);
  r.CompressedSize = le::U32(p + kOffCompressedSize);
  r.UncompressedSize = le::U32(p + kOffUncompressedSize);
  r.FileNameLength = le::U16(p + kOffFileNameLength);
  r.ExtraFieldLength = le::U16(p + kOffExtraFieldLength);
  return r;
}

}  // namespace fendrel
