// Writes fendrel-list's manual page with its OPTIONS section made from the option table, so
// that the page can never fall behind the options.
// Usage: make_manual_options PAGE.in PAGE: the comment line that starts ".\" OPTIONS:" becomes
// the section.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/options.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_manual_options PAGE.in PAGE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream page;
  page << in.rdbuf();
  std::string text = page.str();
  const std::size_t at = text.find("\n.\\\" OPTIONS:");
  const std::size_t end = at == std::string::npos ? at : text.find('\n', at + 1);
  if (!in || end == std::string::npos) {
    std::cerr << "make_manual_options: no OPTIONS comment line in " << argv[1] << '\n';
    return 1;
  }
  text.replace(at + 1, end - at, fendrel::cli::ManualOptions());
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << text;
  return out.flush() ? 0 : 1;
}
