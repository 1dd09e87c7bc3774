/*
 * Clamps a window's corner into the work area, one axis at a time, and moves a dialog off a
 * selected match before applying the same clamp.
 */
#include "shell/window_place.h"

#include <algorithm>

namespace fendrel {
namespace {

int PlaceOnAxis(int designed, int size, int areaStart, int areaSize) {
  const int furthest = areaStart + areaSize - size;
  // The start edge is applied last, so it wins for an oversized window: size 1200 in an area 0 to
  // 1000 gives furthest -200, then 0.
  return std::max(std::min(designed, furthest), areaStart);
}

}  // namespace

TScreenPoint PlaceInWorkArea(TScreenPoint designed, int width, int height,
                             const TScreenArea& work) {
  if (work.width <= 0 || work.height <= 0) return designed;  // nothing known of the screen
  return {PlaceOnAxis(designed.x, width, work.left, work.width),
          PlaceOnAxis(designed.y, height, work.top, work.height)};
}

TScreenPoint PlaceAwayFrom(const TScreenArea& dialog, const TScreenArea& match,
                           const TScreenArea& work) {
  // Strict comparisons: rectangles that only share an edge do not count as covering.
  const bool covers =
      dialog.left < match.left + match.width && match.left < dialog.left + dialog.width &&
      dialog.top < match.top + match.height && match.top < dialog.top + dialog.height;
  if (!covers) return {dialog.left, dialog.top};
  // A small gap, so that the match is not at the dialog's very edge.
  constexpr int kGap = 8;
  const int below = match.top + match.height + kGap;
  const bool roomBelow = work.height <= 0 || below + dialog.height <= work.top + work.height;
  const int top = roomBelow ? below : match.top - kGap - dialog.height;
  return PlaceInWorkArea({dialog.left, top}, dialog.width, dialog.height, work);
}

}  // namespace fendrel
