// What the two file dialogs are and what they remember: title, filters, the initial name, and
// the file each one last returned, whose folder it opens in the next time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fendrel {

struct TFilterPair {
  std::string description;
  std::string pattern;
  friend bool operator==(const TFilterPair&, const TFilterPair&) = default;
};

// "Description|pattern|Description|pattern" as pairs, in order; a description without a
// pattern is dropped.
std::vector<TFilterPair> FilterPairs(std::string_view stored);

class TFileDialog {
 public:
  enum class TKind { kOpen, kSave };

  static TFileDialog OpenDialog1();
  static TFileDialog SaveDialog1();

  TKind Kind() const { return kind_; }
  const std::string& Title() const { return title_; }
  const std::string& StoredFilter() const { return filter_; }
  std::vector<TFilterPair> Filters() const { return FilterPairs(filter_); }
  // The initial name until a file has been returned, then that file's full path.
  const std::string& FileName() const { return fileName_; }
  // The folder of the file last returned, where the dialog opens; empty before the first.
  std::string InitialFolder() const;

  // The dialog returned this file, as a full path.
  void Returned(std::string fullPath);

 private:
  TFileDialog(TKind kind, std::string title, std::string filter, std::string fileName);

  TKind kind_;
  std::string title_;
  std::string filter_;
  std::string fileName_;
  bool returned_ = false;
};

}  // namespace fendrel
