/*
 * Holds what a file dialog is to show and the path it last returned, and splits a stored filter
 * into its pairs of label and pattern.
 */
#include "shell/file_dialog.h"

#include "platform/file_names.h"

namespace fendrel {
std::vector<TFilterPair> FilterPairs(std::string_view stored) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = stored.find('|', start);
    // With no bar left, npos as the length takes the rest of the string.
    parts.emplace_back(stored.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::vector<TFilterPair> pairs;
  // "A|*.a|B|*.b" gives two pairs. A last part without a partner is dropped, so an empty filter
  // gives none.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) pairs.push_back({parts[i], parts[i + 1]});
  return pairs;
}

TFileDialog::TFileDialog(TKind kind, std::string title, std::string filter, std::string fileName)
    : kind_(kind),
      title_(std::move(title)),
      filter_(std::move(filter)),
      fileName_(std::move(fileName)) {}

TFileDialog TFileDialog::OpenDialog1() {
  return TFileDialog(TKind::kOpen, "Open existing file", "Arquivo .ZIP|*.zip|Todos os arquivos|*.*",
                     "");
}

TFileDialog TFileDialog::SaveDialog1() {
  return TFileDialog(TKind::kSave, "Save file as", "Arquivo Texto|*.txt|Todos os arquivos|*.*",
                     "*.txt");
}

std::string TFileDialog::InitialFolder() const {
  // Until a path has been returned, the file name is only the starting one, such as "*.txt", and
  // names no folder.
  return returned_ ? ExtractFileDir(fileName_) : "";
}

void TFileDialog::Returned(std::string fullPath) {
  fileName_ = std::move(fullPath);
  returned_ = true;
}

}  // namespace fendrel
