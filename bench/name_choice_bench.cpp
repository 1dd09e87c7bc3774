// How often the code page of names is chosen right, on the table of real names in every page
// (tests/zip/code_page_names.inc): each name alone with no hint (the user's page 437, no
// writer's system), and each archive of the table's names as one; and what one choice costs.
// With -v it names every miss and the two readings' scores.
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "names/code_pages.h"
#include "names/name_code_page.h"
#include "text/code_page_facts.h"

namespace {

struct TName {
  std::string stored;
  std::string meant;
};
struct TCodePageNames {
  int codePage;
  std::vector<TName> names;
};
const std::vector<TCodePageNames> kTable = {
#include "tests/zip/code_page_names.inc"
};

// The names of an archive carry their writer's system: DOS for the OEM pages, NTFS for
// Windows' ANSI pages, Unix for the charsets of Unix locales.
fendrel::TNameHosts WriterOf(int codePage, std::size_t names) {
  fendrel::TNameHosts hosts;
  const fendrel::TPageFamily family = fendrel::FactsOfCodePage(codePage)->family;
  const int host = family == fendrel::TPageFamily::kAnsi   ? 11
                   : family == fendrel::TPageFamily::kUnix ? 3
                                                           : 0;
  for (std::size_t i = 0; i < names; ++i) hosts.Count(host);
  return hosts;
}

bool ReadRight(std::span<const std::string_view> stored, std::span<const TName* const> meant,
               const fendrel::TNameEvidence& evidence) {
  const int codePage = fendrel::ChooseCodePage(stored, evidence).codePage;
  const fendrel::TCodePageTable* table = fendrel::TCodePageTable::For(codePage);
  for (std::size_t i = 0; i < stored.size(); ++i)
    if (!table || table->Decoded(stored[i]) != meant[i]->meant) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool verbose = argc > 1 && std::string_view(argv[1]) == "-v";
  int right = 0, all = 0, pagesRight = 0;
  std::map<int, std::pair<int, int>> perPage;
  const auto start = std::chrono::steady_clock::now();
  int choices = 0;
  for (const TCodePageNames& row : kTable) {
    std::vector<std::string_view> stored;
    std::vector<const TName*> meant;
    for (const TName& name : row.names) {
      const std::string_view one[] = {name.stored};
      const TName* const oneMeant[] = {&name};
      const bool ok = ReadRight(one, oneMeant, {437, {}, {}});
      ++choices;
      right += ok;
      ++all;
      perPage[row.codePage].first += ok;
      ++perPage[row.codePage].second;
      if (!ok && verbose) {
        const int chosen = fendrel::ChooseCodePage(one, {437, {}, {}}).codePage;
        std::printf("  miss %5d alone: %s read in %d as %s (%.2f against %.2f)\n", row.codePage,
                    name.meant.c_str(), chosen,
                    fendrel::TCodePageTable::For(chosen)->Decoded(name.stored).c_str(),
                    fendrel::ReadingScore(one, chosen), fendrel::ReadingScore(one, row.codePage));
      }
      stored.push_back(name.stored);
      meant.push_back(&name);
    }
    const fendrel::TNameEvidence writer{437, {}, WriterOf(row.codePage, stored.size())};
    const bool together = ReadRight(stored, meant, writer);
    ++choices;
    pagesRight += together;
    if (!together)
      std::printf("  miss %5d together: chosen %d (%.2f against %.2f before the writer's system)\n",
                  row.codePage, fendrel::ChooseCodePage(stored, writer).codePage,
                  fendrel::ReadingScore(stored, fendrel::ChooseCodePage(stored, writer).codePage),
                  fendrel::ReadingScore(stored, row.codePage));
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("single names, no hint (437): %d of %d right (%.1f%%)\n", right, all,
              100.0 * right / all);
  std::printf("archives of several names, each with its writer's system: %d of %zu right\n",
              pagesRight, kTable.size());
  for (const auto& [page, counts] : perPage)
    std::printf("  %5d: %d of %d alone\n", page, counts.first, counts.second);
  std::printf("%d choices in %.1f ms (tables built in the first)\n", choices, ms);
}
