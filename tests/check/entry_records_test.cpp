#include "check/entry_records.h"

#include <gtest/gtest.h>

#include <string>

#include "check/keyed_digest.h"

namespace fendrel::check {
namespace {

// Values beyond 32 bits are kept beside the records: each entry reads back its own, whether
// its neighbours are narrow or wide.
TEST(EntryRecords, NarrowAndWideValuesReadBackAsAdded) {
  TEntryRecords records;
  const std::uint64_t wide = std::uint64_t{1} << 33;
  for (std::uint64_t i = 0; i < 6; ++i) {
    TEntryFacts facts;
    facts.offset = i % 3 == 1 ? wide + i : 100 * i;
    facts.compressed = i == 4 ? 0xFFFFFFFFu : i;
    facts.size = i == 5 ? wide * 2 : 2 * i;
    facts.header = 1000 + i;
    facts.crc = static_cast<std::uint32_t>(0xABC00000 + i);
    facts.nameDigest = 0x1122334455667788ull + i;
    facts.nameLength = static_cast<std::uint16_t>(10 + i);
    facts.method = i % 2 == 0 ? 8 : 0;
    facts.traits = i == 2 ? kTraitSymlink : 0;
    records.Add(facts);
  }
  ASSERT_EQ(records.Count(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(records.Offset(i), i % 3 == 1 ? wide + i : 100 * i) << i;
    EXPECT_EQ(records.Compressed(i), i == 4 ? 0xFFFFFFFFu : i) << i;
    EXPECT_EQ(records.Size(i), i == 5 ? wide * 2 : 2 * i) << i;
    EXPECT_EQ(records.Header(i), 1000 + i) << i;
    EXPECT_EQ(records.Crc(i), 0xABC00000 + i) << i;
    EXPECT_EQ(records.NameDigest(i), 0x1122334455667788ull + i) << i;
    EXPECT_EQ(records.NameLength(i), 10 + i) << i;
    EXPECT_EQ(records.Has(i, kTraitSymlink), i == 2) << i;
  }
}

// SipHash-2-4's published vectors (key 00..0f), and a key drawn afresh giving other digests.
TEST(KeyedDigest, GivesSipHashOfTheBytes) {
  const TKeyedDigest known(0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull);
  EXPECT_EQ(known.Of("", 2, 4), 0x726FDB47DD0E0E31ull);
  std::string fifteen;
  for (char c = 0; c < 15; ++c) fifteen += c;
  EXPECT_EQ(known.Of(fifteen, 2, 4), 0xA129CA6149BE45E5ull);
  EXPECT_NE(known.Of("a/b.txt"), known.Of("a/b.txT"));
  EXPECT_NE(TKeyedDigest().Of("a/b.txt"), known.Of("a/b.txt"));
}

}  // namespace
}  // namespace fendrel::check
