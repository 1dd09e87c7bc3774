// Every finding the check can give, by its fixed id: what it means and what to do about it,
// for the forms that describe their rules (SARIF) and for the lists in the help.
#pragma once

#include <span>
#include <string_view>

#include "check/archive_check.h"

namespace fendrel {

struct TFindingRule {
  std::string_view id;
  TSeverity severity;  // the one it is usually given with
  std::string_view summary;
  std::string_view help;
};

// In the order the help lists them.
std::span<const TFindingRule> FindingRules();
// The rule's place in FindingRules(), or -1 for an id that is none of them.
int FindingRuleIndex(std::string_view id);

}  // namespace fendrel
