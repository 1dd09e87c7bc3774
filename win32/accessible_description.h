// A control's accessible description (MSAA's, which UI Automation passes on), for controls
// whose own text does not tell all: set through the system's annotation service.
#pragma once

#include <windows.h>

#include <string>

namespace fendrel {

// False when the system has no annotation service (COM or oleacc's service missing).
bool SetAccessibleDescription(HWND control, const std::wstring& description);

}  // namespace fendrel
