// Guarded's body, kept apart so error_dialog.h reads as its interface.
#pragma once

#include <exception>

#include "platform/exceptions.h"

namespace fendrel {

template <class Handler>
void Guarded(HWND owner, Handler&& handler) {
  try {
    handler();
  } catch (const Exception& e) {
    ShowErrorDialog(owner, e.Message());
  } catch (const std::exception& e) {
    ShowErrorDialog(owner, e.what());
  } catch (...) {
    ShowErrorDialog(owner, "Unknown error");
  }
}

}  // namespace fendrel
