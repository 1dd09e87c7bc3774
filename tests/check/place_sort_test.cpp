#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "check/report.h"

namespace fendrel::check {
namespace {

struct TSortCase {
  const char* what;
  std::size_t count;
  // The key of the place at i, from a random number r.
  std::uint64_t (*key)(std::size_t i, std::uint64_t r);
};

// Hashes spread evenly; a name many times over gives one key to a whole bucket; keys that share
// their top 16 bits meet in one sub-bucket; a few hundred fill the buckets' tails.
const TSortCase kSortCases[] = {
    {"hashed names", 300000, [](std::size_t, std::uint64_t r) { return r; }},
    {"one name over and over", 200000,
     [](std::size_t, std::uint64_t) { return std::uint64_t{42}; }},
    {"one name beside hashed ones", 100000,
     [](std::size_t i, std::uint64_t r) {
       return i % 2 == 0 ? std::uint64_t{0x7700000000000000} : r;
     }},
    {"keys alike in their top 16 bits", 100000,
     [](std::size_t, std::uint64_t r) { return std::uint64_t{0xABCD000000000000} | (r >> 16); }},
    {"keys alike in their top 8 bits", 100000,
     [](std::size_t, std::uint64_t r) { return std::uint64_t{0xAB00000000000000} | (r >> 8); }},
    {"few places", 300, [](std::size_t, std::uint64_t r) { return r % 97; }},
};

// Equal keys must end up side by side and every place must survive: a lost place is a lost
// duplicate, and a group split in two hides one.
TEST(PlaceSort, SortsEveryPlaceByItsKey) {
  for (const TSortCase& c : kSortCases) {
    std::mt19937_64 random(7);
    TPlaces places;
    for (std::size_t i = 0; i < c.count; ++i)
      places.push_back({c.key(i, random()), static_cast<std::uint32_t>(i), 0});
    SortPlacesByKey(places);
    ASSERT_EQ(places.size(), c.count) << c.what;
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end(), [](const TPlace& a, const TPlace& b) {
      return a.key < b.key;
    })) << c.what;
    std::vector<bool> seen(c.count);
    random.seed(7);
    std::vector<std::uint64_t> keys;
    for (std::size_t i = 0; i < c.count; ++i) keys.push_back(c.key(i, random()));
    for (const TPlace& p : places) {
      ASSERT_LT(p.index, c.count) << c.what;
      EXPECT_FALSE(seen[p.index]) << c.what << ": " << p.index << " twice";
      seen[p.index] = true;
      // A copy: the packed key may not lie where a reference to it can.
      const std::uint64_t key = p.key;
      EXPECT_EQ(key, keys[p.index]) << c.what << ": " << p.index;
    }
  }
}

// A printable ASCII name that is its own path has its key hashed as it is folded; every other
// name's key is made first. Names that share a key must share the hash either way, at every
// length (a word of eight bytes, and the bytes after the last), and names that do not, not.
TEST(PlaceKeys, ANameKeyedEitherWayMeetsItsDuplicates) {
  std::string scratch;
  const std::string letters = "AbCdEfGhIjKlMnOpQrStUvWxYz";
  for (std::size_t length = 1; length <= letters.size(); ++length) {
    const std::string name = "D/" + letters.substr(0, length);
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The same key: by the fold as hashed, by the general key ("//" and "./" are not plain), and
    // a folder's "/".
    const std::uint64_t folded = PlaceKeyOf(name, true, true, scratch);
    EXPECT_EQ(folded, PlaceKeyOf(lower, true, false, scratch)) << name;
    EXPECT_EQ(folded, PlaceKeyOf("D//" + name.substr(2), true, false, scratch)) << name;
    EXPECT_EQ(folded, PlaceKeyOf("./" + lower, true, false, scratch)) << name;
    EXPECT_EQ(folded, PlaceKeyOf(name + "/", true, true, scratch)) << name;
    EXPECT_EQ(folded, PlaceKeyOf(name, false, false, scratch)) << name;
    EXPECT_NE(folded, PlaceKeyOf(name + "x", true, true, scratch)) << name;
  }
}

}  // namespace
}  // namespace fendrel::check
