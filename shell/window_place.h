// Where the main window opens: at its designed place, unless that puts a part of it off the
// screen's work area (a scaled window is larger, its designed place is not).
#pragma once

namespace fendrel {

struct TScreenArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct TScreenPoint {
  int x = 0;
  int y = 0;
};

// The designed top-left corner of a window of that outer size, moved in just far enough for the
// window to lie whole in the work area. A window larger than the area keeps its size, with its
// left or top edge at the area's: its caption stays in reach.
TScreenPoint PlaceInWorkArea(TScreenPoint designed, int width, int height, const TScreenArea& work);

// Where a dialog (its outer place) goes so as not to cover a match that was just selected (the
// match's line, on the screen): where it is when it covers it not; otherwise just below the
// line, or above it where there is no room below, as Notepad moves its Find dialog; in the work
// area either way.
TScreenPoint PlaceAwayFrom(const TScreenArea& dialog, const TScreenArea& match,
                           const TScreenArea& work);

}  // namespace fendrel
