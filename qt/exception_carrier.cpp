/*
 * Keeps the first exception a handler throws until Raise throws it again; Install sets whether Run
 * keeps it or lets it through.
 */
#include "qt/exception_carrier.h"

#include <exception>

namespace fendrel {
namespace {

bool g_installed = false;
std::exception_ptr g_carried;

}  // namespace

void TExceptionCarrier::Run(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    if (!g_installed) throw;
    // A second failure before Raise is dropped.
    if (!g_carried) g_carried = std::current_exception();
  }
}

std::function<void()> TExceptionCarrier::Guarded(std::function<void()> handler) {
  return [handler = std::move(handler)] { Run(handler); };
}

void TExceptionCarrier::Install(bool installed) {
  g_installed = installed;
}

void TExceptionCarrier::Raise() {
  if (!g_carried) return;
  // Emptied before the throw, so the next Raise does not repeat it.
  std::exception_ptr carried = std::move(g_carried);
  g_carried = nullptr;
  std::rethrow_exception(carried);
}

}  // namespace fendrel
