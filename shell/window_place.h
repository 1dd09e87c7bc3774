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

}  // namespace fendrel
