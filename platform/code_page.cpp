#include <string>

#include "platform/code_page.h"

namespace fendrel::os {

int OemCodePageOfLocale(std::string_view locale) {
  const std::size_t end = locale.find_first_of("_.@-");
  const std::string_view language = locale.substr(0, end);
  const std::string_view territory =
      end != std::string_view::npos && locale[end] == '_' ? locale.substr(end + 1, 2) : "";
  struct TLanguage {
    std::string_view name;
    int codePage;
  };
  static constexpr TLanguage kOwnPages[] = {
      {"ja", 932},
      {"ko", 949},
      {"ru", 866},
      {"uk", 866},
      {"be", 866},
      {"el", 737},
      {"he", 862},
      {"iw", 862},
      {"ar", 720},
      {"th", 874},
      {"tr", 857},
      {"cs", 852},
      {"pl", 852},
      {"hu", 852},
      {"sk", 852},
      {"sl", 852},
      {"hr", 852},
      {"ro", 852},
      {"bg", 866},
      {"mk", 866},
      // Windows gives the Baltic languages their own page.
      {"et", 775},
      {"lt", 775},
      {"lv", 775},
  };
  if (language == "zh") return territory == "TW" || territory == "HK" ? 950 : 936;
  for (const TLanguage& own : kOwnPages)
    if (language == own.name) return own.codePage;
  // Windows gives Western European languages 850, and English and the rest 437.
  static constexpr std::string_view kWestern[] = {
      "de", "fr", "es", "pt", "it", "nl", "sv", "da", "nb", "nn", "no", "fi", "is",
      "ca", "eu", "gl", "ga", "gd", "cy", "br", "fo", "lb", "rm", "oc", "af", "sq",
  };
  for (const std::string_view western : kWestern)
    if (language == western) return 850;
  return 437;
}

}  // namespace fendrel::os
