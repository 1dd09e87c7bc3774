// fendrel-list --check --sarif: one SARIF 2.1.0 log on standard output, for code scanning in
// continuous integration. One run of the driver fendrel-list, one rule per finding id, one
// result per finding located at the archive and, for an entry, at its index and name; an
// archive that cannot be read is a notification of the run's invocation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/check_forms.h"

namespace fendrel::cli {

// The log's start, before the first archive's results.
void StartSarifLog(TOutput& output);
// The rules and the invocation, with the notifications of the archives that could not be read
// (each one's, joined by commas); closes the log. False when the output failed.
bool FinishSarifLog(TOutput& output, std::string_view notifications);

// One archive's results, joined to the other archives' by a comma, and its notifications.
class TCheckSarif : public TCheckForm {
 public:
  explicit TCheckSarif(TOutput& output) : TCheckForm(output) {}
  void Finding(const TFinding& finding) override;
  void Summary(const TCheckSummary&) override {}
  // A notification of the invocation, located at the archive.
  void Failed(std::string_view message, std::string_view reason) override;
  const std::string& Notifications() const { return notifications_; }
  // The same for an inner archive, the archives down to it in the location's properties.
  void TellInnerFailure(std::string_view message) override;

 private:
  // {"uri":...} of the archive, and its "within" where an inner archive's findings are told.
  void AppendArtifactLocation(std::string& out) const;

  bool firstResult_ = true;
  std::string notifications_;  // one for each archive that could not be read
};

// The archive's path as a URI reference: relative paths stay relative, absolute ones (and
// Windows drive paths) become file: URIs; the system's separators become "/", and every other
// byte outside the unreserved set is percent-encoded.
std::string ArtifactUri(std::string_view path, bool webAddress);

}  // namespace fendrel::cli
