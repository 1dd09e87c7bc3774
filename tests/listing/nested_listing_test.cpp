#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "listing/archive_check_at.h"
#include "listing/listing.h"
#include "tests/support/full_archive_builder.h"
#include "tests/support/temp_file.h"

namespace fendrel {
namespace {

using namespace fendrel::test;

EntryFields Stored(std::string name, Bytes data) {
  EntryFields e;
  e.name = std::move(name);
  e.data = std::move(data);
  return e;
}

// A deflated entry as far as the directory goes: method 8, its bytes never looked at.
EntryFields Deflated(std::string name, Bytes data) {
  EntryFields e = Stored(std::move(name), std::move(data));
  e.method = 8;
  return e;
}

Bytes Archive(std::vector<EntryFields> entries) {
  ArchiveLayout layout;
  layout.entries = std::move(entries);
  return FullArchive(layout);
}

// An archive nested `depth` times: level0.zip holds level1.zip, ..., and the last holds x.txt.
Bytes Nested(int depth) {
  Bytes archive = Archive({Stored("x.txt", "x")});
  for (int level = depth - 1; level >= 0; --level)
    archive = Archive({Stored("level" + std::to_string(level) + ".zip", archive)});
  return archive;
}

// The window's lines, and each inner archive that could not be read as one line more.
class TLines : public TListingLines {
 public:
  std::vector<std::string> lines;

 protected:
  bool Line(std::string_view line) override {
    lines.emplace_back(line);
    return true;
  }
  bool TellInnerFailure(std::string_view archivePath, std::string_view message) override {
    std::string named(archivePath);
    for (const std::string& container : Within()) named += '\\' + container;
    lines.push_back("failed " + named + ": " + std::string(message));
    return true;
  }
};

struct Case {
  const char* name;
  Bytes archive;
  std::vector<std::string> lines;  // "{a}" stands for the archive's path
};

// Two central headers for one local header and its stored archive.
Bytes Shared() {
  ArchiveLayout layout;
  layout.entries = {Stored("one.jar", Archive({Stored("x.txt", "x")}))};
  EntryFields second = layout.entries[0];
  second.name = "two.jar";
  second.localName = "one.jar";
  second.offset = 0;
  layout.entries.push_back(second);
  return FullArchive(layout);
}

std::vector<Case> Cases() {
  const Bytes inner =
      Archive({Stored("b/B.class", "bbbb"), Stored("deep.zip", Archive({Stored("d.txt", "d")}))});
  Bytes broken = Archive({Stored("c.txt", "c")});
  broken.resize(broken.size() - 10);  // begins with a local header, has no end record
  // An inner archive whose stated size runs into its container's directory.
  EntryFields overrun = Stored("over.jar", Archive({Stored("o.txt", "o")}));
  overrun.compressedSize = static_cast<std::uint32_t>(overrun.data.size() + 40);
  overrun.size = overrun.compressedSize;
  return {
      {"a jar of jars",
       Archive({Stored("META-INF/MANIFEST.MF", "Main-Class: M\n"), Stored("lib/a.jar", inner),
                Deflated("lib/packed.jar", Archive({Stored("p.txt", "p")})),
                Stored("lib/broken.jar", broken), Stored("readme.txt", "r")}),
       {"{a}\\META-INF/MANIFEST.MF", "{a}\\lib/a.jar", "{a}\\lib/a.jar\\b/B.class",
        "{a}\\lib/a.jar\\deep.zip", "{a}\\lib/a.jar\\deep.zip\\d.txt", "{a}\\lib/packed.jar",
        "{a}\\lib/broken.jar", "failed {a}\\lib/broken.jar: Corrupt ZIP file {a}\\lib/broken.jar.",
        "{a}\\readme.txt", "Total: 8"}},
      // Names do not decide: stored bytes that are no archive stay one entry, whatever they are
      // called, and an archive called otherwise is read.
      {"by the data, not the name",
       Archive(
           {Stored("photo.zip", Bytes(64, 'p')), Stored("data.bin", Archive({Stored("i", "")}))}),
       {"{a}\\photo.zip", "{a}\\data.bin", "{a}\\data.bin\\i", "Total: 3"}},
      // Entries that share one stored archive: it is read once, or each level would multiply
      // the lines of the one below.
      {"shared data is read once",
       Shared(),
       {"{a}\\one.jar", "{a}\\one.jar\\x.txt", "{a}\\two.jar", "Total: 3"}},
      {"an entry's data that runs into the directory is no archive",
       Archive({overrun}),
       {"{a}\\over.jar", "Total: 1"}},
      // Eight levels are read; the archive at the ninth stays one entry.
      {"eight levels deep",
       Nested(9),
       {"{a}\\level0.zip", "{a}\\level0.zip\\level1.zip", "{a}\\level0.zip\\level1.zip\\level2.zip",
        "{a}\\level0.zip\\level1.zip\\level2.zip\\level3.zip",
        "{a}\\level0.zip\\level1.zip\\level2.zip\\level3.zip\\level4.zip",
        "{a}\\level0.zip\\level1.zip\\level2.zip\\level3.zip\\level4.zip\\level5.zip",
        "{a}\\level0.zip\\level1.zip\\level2.zip\\level3.zip\\level4.zip\\level5.zip\\level6.zip",
        "{a}\\level0.zip\\level1.zip\\level2.zip\\level3.zip\\level4.zip\\level5.zip\\level6.zip"
        "\\level7.zip",
        "{a}\\level0.zip\\level1.zip\\level2.zip\\level3.zip\\level4.zip\\level5.zip\\level6.zip"
        "\\level7.zip\\level8.zip",
        "Total: 9"}},
  };
}

std::string Replaced(std::string text, const std::string& path) {
  for (auto at = text.find("{a}"); at != std::string::npos; at = text.find("{a}", at))
    text.replace(at, 3, path);
  return text;
}

TEST(NestedListingTest, InnerArchivesFollowTheirEntries) {
  TempDir dir;
  const char* seedDir = std::getenv("FENDREL_FUZZ_SEEDS");  // the fuzzer's seed corpus
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    if (seedDir)
      std::ofstream(std::filesystem::path(seedDir) / ("nested-" + std::string(c.name)),
                    std::ios::binary)
          << c.archive;
    const std::string path = dir.Write("outer.zip", c.archive);
    TLines nested;
    EXPECT_TRUE(ListArchive(TArchivePath(path), nested, 0, nullptr, TNesting::kInnerArchives));
    std::vector<std::string> expected;
    for (const std::string& line : c.lines) expected.push_back(Replaced(line, path));
    EXPECT_EQ(nested.lines, expected);
    const auto failures = static_cast<int>(
        std::count_if(expected.begin(), expected.end(),
                      [](const std::string& line) { return line.starts_with("failed "); }));
    EXPECT_EQ(nested.InnerFailures(), failures);
    // Without nesting, the outer entries only, as ever.
    TLines plain;
    EXPECT_TRUE(ListArchive(TArchivePath(path), plain));
    std::vector<std::string> outer;
    for (const std::string& line : nested.lines)
      if (!line.starts_with("failed ") && line.find('\\', path.size() + 1) == std::string::npos)
        outer.push_back(line);
    outer.back() = "Total: " + std::to_string(outer.size() - 1);
    EXPECT_EQ(plain.lines, outer);
  }
}

// The check's findings, each as "id archive\within...\name".
class TFindings : public TNestedFindingSink {
 public:
  std::vector<std::string> seen;
  void Finding(const TFinding& finding) override {
    std::string line(finding.id);
    line += ' ';
    for (const std::string& container : Within()) line += container + '\\';
    line += finding.name;
    seen.push_back(line);
  }

 protected:
  void TellInnerFailure(std::string_view message) override {
    seen.push_back("failed " + std::string(message));
  }
};

TEST(NestedListingTest, TheCheckChecksInnerArchivesToo) {
  TempDir dir;
  const std::string path =
      dir.Write("outer.zip", Archive({Stored("lib/evil.jar", Archive({Stored("../evil.txt", "e")})),
                                      Deflated("lib/packed.jar", "whatever")}));
  TFindings found;
  TCheckOptions options;
  options.deep = false;
  const TCheckSummary summary =
      CheckArchiveAt(TArchivePath(path), options, found, TNesting::kInnerArchives);
  EXPECT_EQ(found.seen, (std::vector<std::string>{"nested.compressed lib/packed.jar",
                                                  "path.parent lib/evil.jar\\../evil.txt"}));
  EXPECT_EQ(summary.entries, 3);
  EXPECT_EQ(summary.errors, 1);
  EXPECT_EQ(summary.infos, 1);
  TFindings outerOnly;
  CheckArchiveAt(TArchivePath(path), options, outerOnly);
  EXPECT_TRUE(outerOnly.seen.empty());
}

}  // namespace
}  // namespace fendrel
