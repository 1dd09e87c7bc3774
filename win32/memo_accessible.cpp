/*
 * Answers Microsoft Active Accessibility clients of the text view with a COM object wrapped round
 * the system's standard object for the window's client area. It speaks for itself only on the role
 * and the value, and passes the other accessibility calls on. TMemoAccessible makes the object,
 * holds one reference to it and hands it out for each request. Clients may keep the object after
 * the view has gone, so the destructor first cuts its pointer to the view; from then on role and
 * value report that the object is not connected.
 */
#include "win32/memo_accessible.h"

#include <oleacc.h>

#include "win32/memo.h"

namespace fendrel {
namespace {

// {618736E0-3C3D-11CF-810C-00AA00389B71}. mingw-w64's oleacc import library resolves the
// header's IID_IAccessible to an import thunk, not to the ID's bytes: with it, the system made
// no standard object and the view gave MSAA clients nothing.
constexpr IID kIID_IAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

}  // namespace

// The standard object of the view's window, with what a text field says of itself in place of
// what a plain window would: its role, and the caret's line as its value.
class TTextAccessible : public IAccessible {
 public:
  // Takes over the caller's reference to standard without adding one; the last Release gives it
  // back.
  TTextAccessible(TMemo* view, IAccessible* standard) : view_(view), standard_(standard) {}

  // The pointer to the view is a plain one that keeps nothing alive, so it must be cleared before
  // the view goes. The role and value methods test it on entry.
  void Disconnect() { view_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    // IAccessible derives from IDispatch, and that from IUnknown, so one pointer serves all three.
    if (id == IID_IUnknown || id == IID_IDispatch || id == kIID_IAccessible) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because after delete this the member can no longer be read.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      standard_->Release();
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  // What a text field says of itself.
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!view_) return CO_E_OBJNOTCONNECTED;
    // Only the view itself has the text role; a question about a child goes to the standard
    // object.
    if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return standard_->get_accRole(child, role);
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_TEXT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (!view_) return CO_E_OBJNOTCONNECTED;
    // The value belongs to the view as a whole, so a child has none to give.
    if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return E_INVALIDARG;
    // The line is read afresh at each call, so nothing here has to follow the caret. The BSTR is a
    // copy that the caller frees.
    const std::u16string line = view_->Editor().LineText(view_->Editor().Caret().line);
    *value = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(line.data()),
                               static_cast<UINT>(line.size()));
    // An empty line gives an empty BSTR, not null, so null here can only mean that memory ran out.
    return *value ? S_OK : E_OUTOFMEMORY;
  }

  // The rest is the window's standard object.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(id, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument) override {
    return standard_->Invoke(member, id, locale, flags, params, result, exception, argument);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return standard_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return standard_->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return standard_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return standard_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG how, VARIANT child) override {
    return standard_->accSelect(how, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
    return standard_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  // Private, so that nobody outside can delete the object past its count: it goes through Release.
  virtual ~TTextAccessible() = default;

  // The first reference is the one TMemoAccessible holds and releases in its destructor.
  LONG references_ = 1;
  TMemo* view_;
  IAccessible* standard_;
};

TMemoAccessible::TMemoAccessible(TMemo& view) : view_(view) {
  IAccessible* standard = nullptr;
  // If the system makes no standard object, object_ stays null and Answer returns 0.
  if (SUCCEEDED(CreateStdAccessibleObject(view.Handle(), OBJID_CLIENT, kIID_IAccessible,
                                          reinterpret_cast<void**>(&standard))))
    object_ = new TTextAccessible(&view, standard);
}

// Disconnect must come before Release: a client's reference may keep the object alive, and it
// would then reach for a view that is gone.
TMemoAccessible::~TMemoAccessible() {
  if (!object_) return;
  object_->Disconnect();
  object_->Release();
}

LRESULT TMemoAccessible::Answer(WPARAM wParam) {
  if (!object_) return 0;
  // The system takes what references it needs for the client, so the one held in object_ stays
  // ours and the next request can use the same object.
  return LresultFromObject(kIID_IAccessible, wParam, static_cast<IAccessible*>(object_));
}

// The event carries no text: it names the window and the object, and a listener that wants the new
// value asks for it through get_accValue.
void TMemoAccessible::ValueChanged() {
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, view_.Handle(), OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace fendrel
