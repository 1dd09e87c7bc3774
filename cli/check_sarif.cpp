/*
 * Builds one SARIF log in pieces that are valid JSON only when joined in order: StartSarifLog
 * opens the run and its results array, TCheckSarif appends results, and FinishSarifLog closes the
 * array and adds the rules and the invocation. Failures cannot stand among the results, so each
 * form collects them as text in notifications_, which has to reach FinishSarifLog through its
 * caller.
 */
#include "cli/check_sarif.h"

#include "check/finding_rules.h"
#include "cli/json.h"
#include "listing/listing.h"
#include "platform/os_file.h"

namespace fendrel::cli {
namespace {

std::string_view Level(TSeverity severity) {
  switch (severity) {
    case TSeverity::kError:
      return "error";
    case TSeverity::kWarning:
      return "warning";
    case TSeverity::kInfo:
      return "note";
  }
  return "note";
}

void AppendText(std::string& out, std::string_view key, std::string_view text) {
  out += '"';
  out += key;
  out += "\":{\"text\":";
  AppendJsonString(out, text);
  out += '}';
}

// The slash is let through so that path separators survive the encoding. Bytes from 0x80 up match
// no range here, whatever the locale.
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string ArtifactUri(std::string_view path, bool webAddress) {
  // An archive on a web server is named by its address, already a URI.
  if (webAddress) return std::string(path);
  std::string uri;
  std::string normal(path);
  // A URI's separator is "/", whichever ones the system's paths take ("\\" on Windows).
  for (char& c : normal)
    if (std::string_view(os::PathSeparators()).find(c) != std::string_view::npos) c = '/';
  const bool drive =
      normal.size() >= 2 && normal[1] == ':' &&
      ((normal[0] >= 'A' && normal[0] <= 'Z') || (normal[0] >= 'a' && normal[0] <= 'z'));
  if (drive) {
    uri = "file:///";
    uri += normal.substr(0, 2);
    normal.erase(0, 2);
  } else if (!normal.empty() && normal[0] == '/') {
    uri = "file://";
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : normal) {
    // The shift below needs an unsigned value, since a negative char would index before kHex. Byte
    // 0xC3 gives %C3.
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri;
}

void StartSarifLog(TOutput& output) {
  output.Buffer() +=
      "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\","
      "\"runs\":[{\"results\":[";
}

void TCheckSarif::Finding(const TFinding& finding) {
  if (!Written()) return;
  std::string& out = Buffer();
  // The flag belongs to this object, so it places commas only between the object's own results.
  if (!firstResult_) out += ',';
  firstResult_ = false;
  out += "\n{\"ruleId\":";
  AppendJsonString(out, finding.id);
  const int rule = FindingRuleIndex(finding.id);
  // The index refers to the rules array, so FindingRuleIndex must count in the order in which
  // FinishSarifLog writes FindingRules(). An id without a rule keeps only its ruleId.
  if (rule >= 0) out += ",\"ruleIndex\":" + std::to_string(rule);
  out += ",\"level\":\"";
  out += Level(finding.severity);
  out += "\",";
  AppendText(out, "message", finding.message);
  out += ",\"locations\":[{\"physicalLocation\":{\"artifactLocation\":";
  AppendArtifactLocation(out);
  // Closes physicalLocation only; logicalLocations is its sibling within the same location object.
  out += "}";
  if (finding.entry >= 0) {
    out += ",\"logicalLocations\":[{\"name\":";
    AppendJsonString(out, finding.name);
    out += ",\"fullyQualifiedName\":";
    std::string qualified;
    AppendListingLine(qualified, ArchivePath(), Within(), finding.name, /*raw=*/true);
    AppendJsonString(out, qualified);
    out += ",\"kind\":\"member\",\"properties\":{\"entryIndex\":" + std::to_string(finding.entry) +
           "}}]";
  }
  out += "}]}";
  Added();
}

void TCheckSarif::AppendArtifactLocation(std::string& out) const {
  out += "{\"uri\":";
  AppendJsonString(out, ArtifactUri(ArchivePath(), OnWebServer()));
  if (!Within().empty()) {
    // The archive inside the archive: its chain of entries, outermost first.
    out += ",\"properties\":{\"within\":[";
    for (std::size_t i = 0; i < Within().size(); ++i) {
      if (i > 0) out += ',';
      AppendJsonString(out, Within()[i]);
    }
    out += "]}";
  }
  out += '}';
}

// Nothing goes to the output here, so a failure can be told in the middle of the results without
// breaking their array.
void TCheckSarif::Failed(std::string_view message, std::string_view reason) {
  if (!notifications_.empty()) notifications_ += ',';
  notifications_ += "\n{\"level\":\"error\",";
  // The reason has no field of its own and is joined to the message, as "message: reason".
  AppendText(
      notifications_, "message",
      reason.empty() ? std::string(message) : std::string(message) + ": " + std::string(reason));
  notifications_ += ",\"locations\":[{\"physicalLocation\":{\"artifactLocation\":";
  AppendArtifactLocation(notifications_);
  notifications_ += "}}]}";
}

void TCheckSarif::TellInnerFailure(std::string_view message) {
  TCheckForm::TellInnerFailure(message);
  Failed(message, {});
}

bool FinishSarifLog(TOutput& output, std::string_view notifications) {
  // The first bracket closes the results array that StartSarifLog opened.
  std::string& out = output.Buffer();
  out += "],\n\"tool\":{\"driver\":{\"name\":\"fendrel-list\",\"version\":\"" FENDREL_VERSION
         "\",\"rules\":[";
  bool first = true;
  for (const TFindingRule* rulePointer : FindingRules()) {
    const TFindingRule& rule = *rulePointer;
    if (!first) out += ',';
    first = false;
    out += "\n{\"id\":";
    AppendJsonString(out, rule.id);
    out += ',';
    AppendText(out, "shortDescription", rule.summary);
    out += ',';
    AppendText(out, "fullDescription", rule.help);
    out += ',';
    AppendText(out, "help", rule.help);
    out += ",\"defaultConfiguration\":{\"level\":\"";
    out += Level(rule.severity);
    out += "\"}}";
  }
  out += "]}},\n\"invocations\":[{\"executionSuccessful\":";
  // One notification is enough for false, even if it concerns only an inner archive.
  out += notifications.empty() ? "true" : "false";
  if (!notifications.empty()) {
    out += ",\"toolExecutionNotifications\":[";
    out += notifications;
    out += ']';
  }
  // Closes, in turn, the invocation, its array, the run, the runs array and the log.
  out += "}]}]}\n";
  return output.Added();
}

}  // namespace fendrel::cli
