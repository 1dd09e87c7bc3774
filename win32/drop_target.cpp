/*
 * Turns what is dragged over or dropped on a window into one string, a file path or a web address,
 * and hands it to a callback. DroppedPath does the reading, through Read, which fetches one
 * clipboard format and passes its memory to a parser. DragEnter runs it to decide whether the drag
 * is accepted and keeps the answer in accepted_ for DragOver, which gets no data object. Drop
 * reads the data afresh and calls open_ when the result is not empty.
 */
#include "win32/drop_target.h"

#include <shellapi.h>
#include <shlobj.h>

#include "net/url.h"
#include "win32/wide_text.h"

namespace fendrel {
namespace {

// The text of an HGLOBAL of UTF-16, up to its first NUL, line break or its end.
std::wstring FirstLineOf(HGLOBAL memory) {
  const auto* text = static_cast<const wchar_t*>(GlobalLock(memory));
  if (!text) return {};
  // GlobalSize counts bytes, and the block may hold no NUL, so this bounds the scan.
  const std::size_t most = GlobalSize(memory) / sizeof(wchar_t);
  std::size_t length = 0;
  while (length < most && text[length] != L'\0' && text[length] != L'\r' && text[length] != L'\n')
    ++length;
  std::wstring line(text, length);
  GlobalUnlock(memory);
  const std::size_t first = line.find_first_not_of(L" \t");
  const std::size_t last = line.find_last_not_of(L" \t");
  return first == std::wstring::npos ? std::wstring() : line.substr(first, last - first + 1);
}

std::wstring FirstFileOf(HGLOBAL memory) {
  auto* drop = static_cast<HDROP>(GlobalLock(memory));
  if (!drop) return {};
  std::wstring path;
  if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
    // The first call returns the length without the NUL, the second the characters copied: for
    // C:\a.zip the buffer is 9 long, then the path 8.
    path.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
    path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
  }
  GlobalUnlock(memory);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A path whose attributes cannot be read is still returned; a folder gives an empty string.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return path;
}

// The data in format as an HGLOBAL, handed to read.
template <typename Reader>
std::wstring Read(IDataObject* data, CLIPFORMAT format, Reader read) {
  FORMATETC wanted{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (data->GetData(&wanted, &medium) != S_OK) return {};
  std::wstring text = medium.tymed == TYMED_HGLOBAL ? read(medium.hGlobal) : std::wstring();
  // This may free the memory, so read must return a copy.
  ReleaseStgMedium(&medium);
  return text;
}

std::wstring IfWebAddress(std::wstring text) {
  return IsWebAddress(Narrow(text)) ? text : std::wstring();
}

}  // namespace

std::wstring DroppedPath(IDataObject* data) {
  if (!data) return {};
  // Files come first, then the link format, then plain text; the first that yields something wins.
  const std::wstring file = Read(data, CF_HDROP, FirstFileOf);
  if (!file.empty()) return file;
  static const auto url = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_INETURLW));
  std::wstring address = IfWebAddress(Read(data, url, FirstLineOf));
  if (address.empty()) address = IfWebAddress(Read(data, CF_UNICODETEXT, FirstLineOf));
  return address;
}

HRESULT TDropTarget::QueryInterface(REFIID id, void** object) {
  if (!object) return E_POINTER;
  if (id == IID_IUnknown || id == IID_IDropTarget) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG TDropTarget::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG TDropTarget::Release() {
  // The count is kept in a local because the object may be gone by the return.
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT TDropTarget::DragEnter(IDataObject* data, DWORD /*keys*/, POINTL /*at*/, DWORD* effect) {
  accepted_ = !DroppedPath(data).empty();
  // Anything else is refused, and the cursor says so.
  *effect = accepted_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT TDropTarget::DragOver(DWORD /*keys*/, POINTL /*at*/, DWORD* effect) {
  *effect = accepted_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT TDropTarget::DragLeave() {
  accepted_ = false;
  return S_OK;
}

HRESULT TDropTarget::Drop(IDataObject* data, DWORD /*keys*/, POINTL /*at*/, DWORD* effect) {
  accepted_ = false;
  const std::wstring path = DroppedPath(data);
  *effect = path.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
  if (!path.empty()) open_(path);
  return S_OK;
}

}  // namespace fendrel
