// fendrel-list --check's two forms: one line per finding and a summary per archive, or JSON
// Lines with a "finding" object per finding and a "check" object per archive.
#pragma once

#include <string>
#include <string_view>

#include "cli/output.h"
#include "listing/archive_check_at.h"
#include "net/archive_path.h"

namespace fendrel::cli {

class TCheckForm : public TNestedFindingSink {
 public:
  explicit TCheckForm(TOutput& output) : output_(output) {}
  // Before each archive's findings.
  void Start(const TArchivePath& archive) {
    archivePath_ = archive.Shown();
    web_ = archive.IsWeb();
  }
  virtual void Summary(const TCheckSummary& summary) = 0;
  // In place of the summary, for an archive that could not be read (its message also goes to
  // standard error).
  virtual void Failed(std::string_view /*message*/, std::string_view /*reason*/) {}
  // False once the output failed: nothing more is written.
  bool Written() const { return written_; }
  TOutput& Output() { return output_; }

 protected:
  std::string& Buffer() { return output_.Buffer(); }
  void Added() { written_ = written_ && output_.Added(); }
  // As shown: an address without its user info.
  std::string_view ArchivePath() const { return archivePath_; }
  // The archive the findings told now are of: the path, then the inner archives down to it.
  std::string ArchiveNamed() const;
  // Standard error's line for an inner archive that could not be checked.
  void TellInnerFailure(std::string_view message) override;
  bool OnWebServer() const { return web_; }

 private:
  TOutput& output_;
  std::string archivePath_;
  bool web_ = false;
  bool written_ = true;
};

// "error path.parent ARCHIVE\NAME: message", the names by the listing's rule for what would
// hide; then "ARCHIVE: N entries checked, E errors, W warnings, I notes".
class TCheckLines : public TCheckForm {
 public:
  TCheckLines(TOutput& output, bool raw) : TCheckForm(output), raw_(raw) {}
  void Finding(const TFinding& finding) override;
  void Summary(const TCheckSummary& summary) override;

 private:
  bool raw_;
};

class TCheckJson : public TCheckForm {
 public:
  using TCheckForm::TCheckForm;
  void Finding(const TFinding& finding) override;
  void Summary(const TCheckSummary& summary) override;
  // The listing's "error" object.
  void Failed(std::string_view message, std::string_view reason) override;

 protected:
  // The same, with the names of the archives down to the inner one.
  void TellInnerFailure(std::string_view message) override;
};

}  // namespace fendrel::cli
