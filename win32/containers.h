// The window classes of the containers: the panel of the file row, and the page container with
// its page, which hold the text view. Their children's notifications go on to the main window.
#pragma once

#include <windows.h>

namespace fendrel {

inline constexpr const wchar_t* kPanelClass = L"FendrelPanel";
inline constexpr const wchar_t* kNotebookClass = L"FendrelNotebook";

void RegisterContainers(HINSTANCE instance);
// The container stands out from the window by a raised edge, as the panel does.
void GiveRaisedEdge(HWND container);
// A button that never takes the focus, as a speed button: the focus stays where it was.
void KeepFocusAway(HWND button);

}  // namespace fendrel
