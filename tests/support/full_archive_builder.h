// Whole archives for the check's tests: local headers, data, central headers and end records,
// each field of each settable, so a fixture shows the one thing it hides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/archive_builder.h"
#include "zip/crc32.h"

namespace fendrel::test {

struct EntryFields {
  std::string name;
  Bytes data;  // as stored
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::uint16_t versionMadeBy = 0x0314;
  std::uint32_t externalAttributes = 0x81A40000;
  std::optional<std::uint32_t> size;  // declared; the data's length by default
  std::optional<std::uint32_t> compressedSize;
  Bytes centralExtra;
  Bytes localExtra;
  // The local header's own fields, where they differ from the central ones.
  std::optional<std::string> localName;
  std::optional<std::uint16_t> localMethod;
  std::optional<std::uint32_t> localCrc;
  std::optional<std::uint32_t> localSize;
  std::optional<std::uint16_t> localFlags;
  // A data descriptor after the data (flag 3 is set): with its signature, or without. The
  // local header's CRC and size are 0 then unless localCrc and localSize are given.
  bool descriptor = false;
  bool descriptorSignature = true;
  std::optional<std::uint32_t> descriptorSize;  // the size it declares, where not the real one
  std::string comment;
  // Where the central header says the local header is, instead of where it was written.
  std::optional<std::uint32_t> offset;
  Bytes after;  // bytes written after the entry's data, accounted for by no record
};

struct ArchiveLayout {
  std::vector<EntryFields> entries;
  Bytes prefix;  // before the first entry; offsets count it
  std::string comment;
  Bytes trailing;  // after the end record and its comment
  bool zip64 = false;
  Bytes beforeEndRecord;  // after the directory (and the ZIP64 records), before the end record
  std::optional<std::uint32_t> centralDirSize;  // the end record's, where not the real one
  // The plain end record's count where it is not the real one (or 0xFFFF with zip64).
  std::optional<std::uint16_t> endRecordEntries;
};

inline Bytes FullArchive(const ArchiveLayout& layout) {
  Bytes b = layout.prefix;
  std::vector<CentralHeaderFields> headers;
  for (const EntryFields& e : layout.entries) {
    const auto offset = static_cast<std::uint32_t>(b.size());
    const std::uint32_t crc = Crc32OfString(e.data);
    const auto packed = e.compressedSize.value_or(static_cast<std::uint32_t>(e.data.size()));
    const auto size = e.size.value_or(static_cast<std::uint32_t>(e.data.size()));
    const std::uint16_t flags = e.descriptor ? e.flags | 0x0008 : e.flags;
    const std::string localName = e.localName.value_or(e.name);
    PutU32(b, 0x04034B50);
    PutU16(b, 20);
    PutU16(b, e.localFlags.value_or(flags));
    PutU16(b, e.localMethod.value_or(e.method));
    PutU16(b, 0x6000);
    PutU16(b, 0x5A21);
    PutU32(b, e.localCrc.value_or(e.descriptor ? 0 : crc));
    PutU32(b, e.descriptor ? 0 : packed);
    PutU32(b, e.localSize.value_or(e.descriptor ? 0 : size));
    PutU16(b, static_cast<std::uint16_t>(localName.size()));
    PutU16(b, static_cast<std::uint16_t>(e.localExtra.size()));
    b += localName + e.localExtra + e.data;
    if (e.descriptor) {
      if (e.descriptorSignature) PutU32(b, 0x08074B50);
      PutU32(b, crc);
      PutU32(b, packed);
      PutU32(b, e.descriptorSize.value_or(size));
    }
    b += e.after;
    CentralHeaderFields h;
    h.name = e.name;
    h.versionMadeBy = e.versionMadeBy;
    h.flags = flags;
    h.method = e.method;
    h.crc32 = crc;
    h.compressedSize = packed;
    h.uncompressedSize = size;
    h.externalAttributes = e.externalAttributes;
    h.localHeaderOffset = e.offset.value_or(offset);
    h.extra = e.centralExtra;
    h.comment = e.comment;
    headers.push_back(h);
  }
  const std::uint64_t directory = b.size();
  for (const auto& h : headers) b += CentralHeader(h);
  const std::uint64_t directorySize = b.size() - directory;
  const auto count = static_cast<std::uint16_t>(headers.size());
  EndRecordFields end;
  end.entriesThisDisk = end.totalEntries = layout.endRecordEntries.value_or(count);
  end.centralDirSize = layout.centralDirSize.value_or(static_cast<std::uint32_t>(directorySize));
  end.centralDirOffset = static_cast<std::uint32_t>(directory);
  end.comment = layout.comment;
  if (layout.zip64) {
    const std::uint64_t zip64At = b.size();
    b += Zip64EndRecordBytes({Zip64EndRecord::kSignature, count, count, directorySize, directory});
    b += Zip64Locator(zip64At);
    if (!layout.endRecordEntries) end.entriesThisDisk = end.totalEntries = 0xFFFF;
    end.centralDirOffset = 0xFFFFFFFF;
  }
  return b + layout.beforeEndRecord + EndRecord(end) + layout.trailing;
}

// An archive of stored files, local headers, data and all: names and bytes.
inline Bytes StoredArchive(const std::vector<std::pair<std::string, Bytes>>& files) {
  ArchiveLayout layout;
  for (const auto& [name, data] : files) {
    EntryFields e;
    e.name = name;
    e.data = data;
    layout.entries.push_back(e);
  }
  return FullArchive(layout);
}

}  // namespace fendrel::test
