// The GUIDs of the annotation service are defined here, once for the program.
#include <initguid.h>
// The order matters: initguid.h first makes oleacc.h's GUIDs definitions.
#include <oleacc.h>

#include "win32/accessible_description.h"

namespace fendrel {

bool SetAccessibleDescription(HWND control, const std::wstring& description) {
  // The window's thread is an apartment for the service; an earlier call already made it one.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) return false;
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&services))))
    return false;
  // The annotation lasts as long as the control, past the service object's release.
  const HRESULT set =
      services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                               PROPID_ACC_DESCRIPTION, description.c_str());
  services->Release();
  return SUCCEEDED(set);
}

}  // namespace fendrel
