/*
 * Finds UI Automation's functions by name at run time and shares one table of their pointers with
 * the whole program.
 */
#include <type_traits>

#include "win32/uia_text_interfaces.h"

namespace fendrel::uia {

const TCore& Core() {
  // Filled on the first call, once even if threads race; a failed load is kept too, never retried.
  static const TCore core = [] {
    TCore found{};
    // Never freed, since the kept pointers lead into this module.
    const HMODULE module = LoadLibraryW(L"uiautomationcore.dll");
    if (!module) return found;
    auto take = [module](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
          reinterpret_cast<void*>(GetProcAddress(module, name)));
    };
    take(found.returnRawElementProvider, "UiaReturnRawElementProvider");
    take(found.hostProviderFromHwnd, "UiaHostProviderFromHwnd");
    take(found.raiseAutomationEvent, "UiaRaiseAutomationEvent");
    take(found.clientsAreListening, "UiaClientsAreListening");
    take(found.getReservedNotSupportedValue, "UiaGetReservedNotSupportedValue");
    take(found.disconnectProvider, "UiaDisconnectProvider");
    return found;
  }();
  return core;
}

}  // namespace fendrel::uia
