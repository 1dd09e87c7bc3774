// The view's message of its own: the model's put-off work, run once the queue is handled.
#pragma once

#include <windows.h>

namespace fendrel {

inline constexpr UINT kMemoRunDeferred = WM_APP + 1;
inline constexpr UINT_PTR kAutoScrollTimer = 2;  // TEditorTimer::kAutoScroll + 1

}  // namespace fendrel
