/*
 * Chooses an OEM code page number for a locale name by searching the space-separated locale lists
 * in the code page table, with 437 when none matches.
 */
#include <string>

#include "platform/code_page.h"
#include "text/code_page_facts.h"

namespace fendrel::os {
namespace {

// Whether the space-separated list holds word.
bool Lists(std::string_view list, std::string_view word) {
  for (std::size_t at = 0; at <= list.size();) {
    // Without a further space, find gives npos and min turns it into the list's end; at then
    // passes size() and the loop stops.
    const std::size_t end = std::min(list.find(' ', at), list.size());
    if (list.substr(at, end - at) == word) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

int OemCodePageOfLocale(std::string_view locale) {
  const std::size_t end = locale.find_first_of("_.@-");
  const std::string_view language = locale.substr(0, end);
  // "pt_BR.UTF-8" gives "pt" and "BR"; "ja.UTF-8" has no "_" after the language, so its territory
  // stays empty.
  const std::string_view territory =
      end != std::string_view::npos && locale[end] == '_' ? locale.substr(end + 1, 2) : "";
  // A language and territory the table names ("zh_TW") before the language alone ("zh").
  if (!language.empty() && !territory.empty()) {
    const std::string both = std::string(language) + "_" + std::string(territory);
    for (const TCodePageFacts& page : CodePageFacts())
      if (Lists(page.ownLocales, both)) return page.number;
  }
  if (!language.empty())
    for (const TCodePageFacts& page : CodePageFacts())
      if (Lists(page.ownLocales, language)) return page.number;
  return 437;
}

}  // namespace fendrel::os
