// Builds archives byte for byte for the reader's tests: central headers with their names, extra
// blocks and comments, the end record with or without comment, the ZIP64 locator and record,
// junk before or after. Every field can be set, so each fixture shows the one thing it breaks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zip/records.h"

namespace fendrel::test {

using Bytes = std::string;

inline void PutU16(Bytes& b, std::uint16_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}
inline void PutU32(Bytes& b, std::uint32_t v) {
  PutU16(b, static_cast<std::uint16_t>(v & 0xFFFF));
  PutU16(b, static_cast<std::uint16_t>(v >> 16));
}
inline void PutU64(Bytes& b, std::uint64_t v) {
  PutU32(b, static_cast<std::uint32_t>(v & 0xFFFFFFFF));
  PutU32(b, static_cast<std::uint32_t>(v >> 32));
}

struct CentralHeaderFields {
  std::uint32_t signature = CentralFileHeader::kSignature;
  std::uint16_t versionMadeBy = 0x0314;  // Unix, 2.0
  std::uint16_t versionNeeded = 20;
  std::uint16_t flags = 0;
  std::uint16_t method = 8;
  std::uint16_t modTime = 0x6000;  // 12:00:00
  std::uint16_t modDate = 0x5A21;  // 2025-01-01
  std::uint32_t crc32 = 0x12345678;
  std::uint32_t compressedSize = 10;
  std::uint32_t uncompressedSize = 20;
  std::uint16_t diskNumberStart = 0;
  std::uint16_t internalAttributes = 0;
  std::uint32_t externalAttributes = 0x81A40000;  // -rw-r--r--
  std::uint32_t localHeaderOffset = 0;
  std::string name;
  Bytes extra;
  std::string comment;
  // When set, these lengths are written instead of the real ones.
  int nameLengthOverride = -1;
  int extraLengthOverride = -1;
  int commentLengthOverride = -1;
};

inline Bytes CentralHeader(const CentralHeaderFields& h) {
  Bytes b;
  PutU32(b, h.signature);
  PutU16(b, h.versionMadeBy);
  PutU16(b, h.versionNeeded);
  PutU16(b, h.flags);
  PutU16(b, h.method);
  PutU16(b, h.modTime);
  PutU16(b, h.modDate);
  PutU32(b, h.crc32);
  PutU32(b, h.compressedSize);
  PutU32(b, h.uncompressedSize);
  auto len = [](int forced, std::size_t real) {
    return static_cast<std::uint16_t>(forced >= 0 ? forced : static_cast<int>(real));
  };
  PutU16(b, len(h.nameLengthOverride, h.name.size()));
  PutU16(b, len(h.extraLengthOverride, h.extra.size()));
  PutU16(b, len(h.commentLengthOverride, h.comment.size()));
  PutU16(b, h.diskNumberStart);
  PutU16(b, h.internalAttributes);
  PutU32(b, h.externalAttributes);
  PutU32(b, h.localHeaderOffset);
  return b + h.name + h.extra + h.comment;
}

inline Bytes ExtraBlock(std::uint16_t id, const Bytes& data, int dataSizeOverride = -1) {
  Bytes b;
  PutU16(b, id);
  PutU16(b, static_cast<std::uint16_t>(dataSizeOverride >= 0 ? dataSizeOverride
                                                             : static_cast<int>(data.size())));
  return b + data;
}

inline Bytes Zip64Block(const std::vector<std::uint64_t>& fields, int dataSizeOverride = -1) {
  Bytes data;
  for (std::uint64_t f : fields) PutU64(data, f);
  return ExtraBlock(ExtraFieldHeader::kZip64ExtendedInfoId, data, dataSizeOverride);
}

inline Bytes UnicodePathBlock(std::uint8_t version, std::uint32_t crc, const std::string& name) {
  Bytes data;
  data += static_cast<char>(version);
  PutU32(data, crc);
  return ExtraBlock(ExtraFieldHeader::kUnicodePathId, data + name);
}

struct EndRecordFields {
  std::uint32_t signature = EndOfCentralDirRecord::kSignature;
  std::uint16_t thisDisk = 0;
  std::uint16_t centralDirDisk = 0;
  std::uint16_t entriesThisDisk = 0;
  std::uint16_t totalEntries = 0;
  std::uint32_t centralDirSize = 0;
  std::uint32_t centralDirOffset = 0;
  std::string comment;
  int commentLengthOverride = -1;
};

inline Bytes EndRecord(const EndRecordFields& e) {
  Bytes b;
  PutU32(b, e.signature);
  PutU16(b, e.thisDisk);
  PutU16(b, e.centralDirDisk);
  PutU16(b, e.entriesThisDisk);
  PutU16(b, e.totalEntries);
  PutU32(b, e.centralDirSize);
  PutU32(b, e.centralDirOffset);
  PutU16(b, static_cast<std::uint16_t>(e.commentLengthOverride >= 0
                                           ? e.commentLengthOverride
                                           : static_cast<int>(e.comment.size())));
  return b + e.comment;
}

inline Bytes Zip64Locator(std::uint64_t endRecordOffset,
                          std::uint32_t signature = Zip64EndLocator::kSignature) {
  Bytes b;
  PutU32(b, signature);
  PutU32(b, 0);
  PutU64(b, endRecordOffset);
  PutU32(b, 1);
  return b;
}

struct Zip64EndRecordFields {
  std::uint32_t signature = Zip64EndRecord::kSignature;
  std::uint64_t entriesThisDisk = 0;
  std::uint64_t totalEntries = 0;
  std::uint64_t centralDirSize = 0;
  std::uint64_t centralDirOffset = 0;
};

inline Bytes Zip64EndRecordBytes(const Zip64EndRecordFields& z) {
  Bytes b;
  PutU32(b, z.signature);
  PutU64(b, Zip64EndRecord::kSize - 12);
  PutU16(b, 0x032D);
  PutU16(b, 45);
  PutU32(b, 0);
  PutU32(b, 0);
  PutU64(b, z.entriesThisDisk);
  PutU64(b, z.totalEntries);
  PutU64(b, z.centralDirSize);
  PutU64(b, z.centralDirOffset);
  return b;
}

// A plain archive: optional junk, the central headers, the end record counting them.
inline Bytes SimpleArchive(const std::vector<CentralHeaderFields>& headers,
                           const std::string& comment = "", const Bytes& prefix = "") {
  Bytes b = prefix;
  EndRecordFields end;
  end.centralDirOffset = static_cast<std::uint32_t>(b.size());
  for (const auto& h : headers) b += CentralHeader(h);
  end.entriesThisDisk = end.totalEntries = static_cast<std::uint16_t>(headers.size());
  end.centralDirSize = static_cast<std::uint32_t>(b.size() - end.centralDirOffset);
  end.comment = comment;
  return b + EndRecord(end);
}

inline CentralHeaderFields Named(std::string name) {
  CentralHeaderFields h;
  h.name = std::move(name);
  return h;
}

// A name marked UTF-8 (flag bit 11), whatever its bytes.
inline CentralHeaderFields NamedUtf8(std::string name) {
  CentralHeaderFields h = Named(std::move(name));
  h.flags = 0x0800;
  return h;
}

}  // namespace fendrel::test

namespace fendrel::test {

struct Zip64ArchiveLayout {
  std::vector<CentralHeaderFields> headers;
  // Applied to the ZIP64 end record after its counts and offset are filled in.
  std::uint64_t entriesThisDisk = ~0ull;  // ~0: the real count
  std::uint64_t totalEntries = ~0ull;
  std::uint64_t centralDirOffset = ~0ull;  // ~0: the real offset
  std::uint64_t locatorOffset = ~0ull;     // ~0: where the ZIP64 end record really is
  std::uint32_t zip64Signature = Zip64EndRecord::kSignature;
  // Stands in for the local headers and data, so that the directory does not start at 0.
  Bytes prefix = "local headers and data";
  std::string comment;  // the archive comment
};

// Central headers, the ZIP64 end record, its locator, and an end record whose own counts and
// offset hold their "see ZIP64" maximum values.
inline Bytes Zip64Archive(const Zip64ArchiveLayout& layout) {
  Bytes b = layout.prefix;
  for (const auto& h : layout.headers) b += CentralHeader(h);
  const std::uint64_t zip64Offset = b.size();
  Zip64EndRecordFields z;
  z.signature = layout.zip64Signature;
  z.entriesThisDisk =
      layout.entriesThisDisk != ~0ull ? layout.entriesThisDisk : layout.headers.size();
  z.totalEntries = layout.totalEntries != ~0ull ? layout.totalEntries : layout.headers.size();
  z.centralDirSize = zip64Offset - layout.prefix.size();
  z.centralDirOffset =
      layout.centralDirOffset != ~0ull ? layout.centralDirOffset : layout.prefix.size();
  b += Zip64EndRecordBytes(z);
  b += Zip64Locator(layout.locatorOffset != ~0ull ? layout.locatorOffset : zip64Offset);
  EndRecordFields end;
  end.entriesThisDisk = end.totalEntries = 0xFFFF;
  end.centralDirSize = 0xFFFFFFFF;
  end.centralDirOffset = 0xFFFFFFFF;
  end.comment = layout.comment;
  return b + EndRecord(end);
}

}  // namespace fendrel::test
