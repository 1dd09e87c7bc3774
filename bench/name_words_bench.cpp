// How often a single short Latin name is read in its own page, on words of the hunspell
// dictionaries whose bytes a double-byte page also decodes (bench/make_name_words.py writes
// them): each name alone, with no hint (the user's page 437, no writer's system), and with
// its writer's system (NTFS for Windows' ANSI pages, FAT for the OEM pages). A name read as
// its page reads it counts as right, whichever page gave that reading. With -v it names every
// miss that a double-byte page took.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "names/code_pages.h"
#include "names/name_code_page.h"
#include "text/code_page_facts.h"

namespace {

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

fendrel::TNameHosts WriterOf(int codePage) {
  fendrel::TNameHosts hosts;
  const bool ansi = fendrel::FactsOfCodePage(codePage)->family == fendrel::TPageFamily::kAnsi;
  hosts.Count(ansi ? 11 : 0);
  return hosts;
}

struct TTally {
  int right = 0;
  int all = 0;
  void Add(bool ok) {
    right += ok;
    ++all;
  }
  double Percent() const { return all == 0 ? 0 : 100.0 * right / all; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s WORDS.tsv [-v]\n", argv[0]);
    return 2;
  }
  const bool verbose = argc > 2 && std::string_view(argv[2]) == "-v";
  std::ifstream in(argv[1]);
  TTally alone, withWriter;
  std::map<int, TTally> perPage;
  std::map<int, int> takenBy;  // misses with the writer's system, by the page that took them
  int doubleByte = 0;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
    if (c == std::string::npos) continue;
    const int page = std::stoi(line.substr(0, a));
    const std::string stored = FromHex(std::string_view(line).substr(b + 1, c - b - 1));
    const std::string meant = line.substr(c + 1);
    const std::string_view names[] = {stored};
    auto readRight = [&](const fendrel::TNameEvidence& evidence, int* chosen) {
      *chosen = fendrel::ChooseCodePage(names, evidence).codePage;
      return fendrel::TCodePageTable::For(*chosen)->Decoded(stored) == meant;
    };
    int chosen = 0;
    alone.Add(readRight({437, {}, {}}, &chosen));
    const bool ok = readRight({437, {}, WriterOf(page)}, &chosen);
    withWriter.Add(ok);
    perPage[page].Add(ok);
    if (ok) continue;
    ++takenBy[chosen];
    if (!fendrel::FactsOfCodePage(chosen)->doubleByte) continue;
    ++doubleByte;
    if (verbose)
      std::printf("  miss %4d: %s read in %d as %s\n", page, meant.c_str(), chosen,
                  fendrel::TCodePageTable::For(chosen)->Decoded(stored).c_str());
  }
  std::printf("no hint: %d of %d right (%.1f%%)\n", alone.right, alone.all, alone.Percent());
  std::printf("with the writer's system: %d of %d right (%.1f%%)\n", withWriter.right,
              withWriter.all, withWriter.Percent());
  for (const auto& [page, tally] : perPage)
    std::printf("  %4d: %d of %d (%.1f%%)\n", page, tally.right, tally.all, tally.Percent());
  std::printf("misses by the page that took them:");
  for (const auto& [page, count] : takenBy) std::printf(" %d: %d", page, count);
  std::printf("\nof them in a double-byte page: %d\n", doubleByte);
}
