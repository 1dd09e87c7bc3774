/*
 * Clamps a window's corner into the work area, one axis at a time.
 */
#include "shell/window_place.h"

#include <algorithm>

namespace fendrel {
namespace {

int PlaceOnAxis(int designed, int size, int areaStart, int areaSize) {
  const int furthest = areaStart + areaSize - size;
  // The max comes last: a window larger than the area makes furthest less than areaStart, and
  // areaStart must then win.
  return std::max(std::min(designed, furthest), areaStart);
}

}  // namespace

TScreenPoint PlaceInWorkArea(TScreenPoint designed, int width, int height,
                             const TScreenArea& work) {
  if (work.width <= 0 || work.height <= 0) return designed;  // nothing known of the screen
  return {PlaceOnAxis(designed.x, width, work.left, work.width),
          PlaceOnAxis(designed.y, height, work.top, work.height)};
}

}  // namespace fendrel
