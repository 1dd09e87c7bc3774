/*
 * Gathers the rule objects into one constant table of pointers, which is handed out whole as a
 * view or searched by id. A rule's place in the table is its index, so moving a line changes both
 * the order of the help and the indexes.
 */
#include "check/finding_rules.h"

#include <algorithm>
#include <array>

namespace fendrel {
namespace {

// A rule added to the header needs a line here too: without it the check can still name the rule,
// but its id gives -1.
constexpr std::array kRules = {
    &rules::kPathParent,
    &rules::kPathAbsolute,
    &rules::kPathBackslash,
    &rules::kPathReserved,
    &rules::kPathWindowsChar,
    &rules::kNameNul,
    &rules::kNameControl,
    &rules::kNameBidi,
    &rules::kDupExact,
    &rules::kDupPath,
    &rules::kDupCase,
    &rules::kDupNfc,
    &rules::kDupLookalike,
    &rules::kDupOtherReading,
    &rules::kNameLocalMismatch,
    &rules::kNameUpathMismatch,
    &rules::kNameUpathIgnored,
    &rules::kNameCodepage,
    &rules::kNameCodepageAmbiguous,
    &rules::kHeaderLocalFields,
    &rules::kHeaderLocalSizes,
    &rules::kHeaderLocalEncryption,
    &rules::kHeaderDescriptorFields,
    &rules::kHeaderZip64Twice,
    &rules::kLayoutOverlap,
    &rules::kLayoutPastCd,
    &rules::kLayoutPastEof,
    &rules::kLayoutPrefix,
    &rules::kLayoutGap,
    &rules::kLayoutTrailing,
    &rules::kLayoutDirectoryMoved,
    &rules::kEocdAmbiguous,
    &rules::kEocdCdSize,
    &rules::kEocdCounts,
    &rules::kEocdFound,
    &rules::kEocdZip64Missing,
    &rules::kEocdZip64Locator,
    &rules::kCommentRecords,
    &rules::kSizeImpossible,
    &rules::kSizeRatio,
    &rules::kTypeSymlink,
    &rules::kTypeFolderData,
    &rules::kTypeEncrypted,
    &rules::kCheckIncomplete,
    &rules::kNestedCompressed,
};

}  // namespace

// The view stays valid for the whole run, since the table is a constant with static storage.
std::span<const TFindingRule* const> FindingRules() {
  return kRules;
}

int FindingRuleIndex(std::string_view id) {
  // Compares the ids as text from the front: "path.parent" gives 0, "path.absolute" 1.
  const auto at = std::find_if(kRules.begin(), kRules.end(),
                               [id](const TFindingRule* r) { return r->id == id; });
  return at == kRules.end() ? -1 : static_cast<int>(at - kRules.begin());
}

}  // namespace fendrel
