// The window as the system's drop target: a file dropped from Explorer (CF_HDROP), and a link
// dragged from a browser (the shell's "UniformResourceLocatorW", or text that is an http:// or
// https:// address). WM_DROPFILES alone takes files only.
#pragma once

#include <windows.h>

#include <oleidl.h>

#include <functional>
#include <string>

namespace fendrel {

// What a drop brings, as the window takes it: the first file's path (a folder is not taken) or
// a web address; empty for anything else.
std::wstring DroppedPath(IDataObject* data);

class TDropTarget : public IDropTarget {
 public:
  // open is called with what a drop brings.
  explicit TDropTarget(std::function<void(const std::wstring&)> open) : open_(std::move(open)) {}
  virtual ~TDropTarget() = default;
  TDropTarget(const TDropTarget&) = delete;
  TDropTarget& operator=(const TDropTarget&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;

 private:
  std::function<void(const std::wstring&)> open_;
  LONG references_ = 1;
  bool accepted_ = false;  // what is being dragged over the window can be dropped
};

}  // namespace fendrel
