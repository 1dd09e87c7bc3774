// Finding text in the view's lines, toolkit-free: the next or the previous match from a place,
// wrapping at the end and the start, with or without matching case. A match never spans a
// line end. The lines are searched as the model holds them (UTF-8), so a search that finds
// nothing in a million lines costs one pass over their bytes.
#pragma once

#include <optional>
#include <string_view>

#include "editor/position.h"

namespace fendrel {

class TDocument;

struct TSearchMatch {
  TPosition start;
  TPosition end;
  friend bool operator==(const TSearchMatch&, const TSearchMatch&) = default;
};

struct TSearchOptions {
  bool matchCase = false;
  bool backward = false;  // the last match that ends at or before from
  // Only a match with no word character (the editor's word rule) right before or after it.
  bool wholeWord = false;
};

// Forward: the first match that starts at or after from; backward: the last that ends at or
// before it; wrapping round when there is none that way. Case is matched as a simple case
// folding of Latin, Greek and Cyrillic letters when matchCase is off.
std::optional<TSearchMatch> FindText(const TDocument& document, std::u16string_view needle,
                                     TPosition from, const TSearchOptions& options);

}  // namespace fendrel
