// What UI Automation's text and value patterns are made of, as the Windows SDK publishes them
// (method order, interface IDs, the identifiers' values), for the mingw-w64 headers that lack
// them. Each is declared only where the headers have not declared it already.
#pragma once

#include <windows.h>

#include <ole2.h>
// Not <uiautomation.h>: its API header does not compile as C++ (a parameter named "new").
#include <uiautomationclient.h>
#include <uiautomationcore.h>

// <commdlg.h>'s names for its find and replace dialogs would rename the methods of the same
// names below, and the model's own functions.
#undef FindText
#undef ReplaceText

namespace fendrel::uia {

inline constexpr LONG kRootObjectId = -25;  // UiaRootObjectId
inline constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80131509);

inline constexpr int kEditControlTypeId = 50004;
inline constexpr int kTextSelectionChangedEventId = 20014;
inline constexpr int kTextChangedEventId = 20015;
inline constexpr int kProviderServerSide = 0x1;
inline constexpr int kProviderUseComThreading = 0x20;

enum TTextUnitId {
  kUnitCharacter,
  kUnitFormat,
  kUnitWord,
  kUnitLine,
  kUnitParagraph,
  kUnitPage,
  kUnitDocument
};
enum TEndpointId { kEndpointStart, kEndpointEnd };
enum TSupportedSelection { kSelectionNone, kSelectionSingle, kSelectionMultiple };

struct TPoint {
  double x;
  double y;
};

// Given here rather than taken from libuuid, whose one object file would bring a second
// definition of the MSAA interface IDs that oleacc already gives.
// {D6DD68D1-86FD-4332-8666-9ABEDEA2D24C}
inline constexpr IID kIID_IRawElementProviderSimple = {
    0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};
// {3589C92C-63F3-4367-99BB-ADA653B77CF2}
inline constexpr IID kIID_ITextProvider = {
    0x3589c92c, 0x63f3, 0x4367, {0x99, 0xbb, 0xad, 0xa6, 0x53, 0xb7, 0x7c, 0xf2}};
// {5347AD7B-C355-46F8-AFF5-909033582F63}
inline constexpr IID kIID_ITextRangeProvider = {
    0x5347ad7b, 0xc355, 0x46f8, {0xaf, 0xf5, 0x90, 0x90, 0x33, 0x58, 0x2f, 0x63}};
// {C7935180-6FB3-4201-B174-7DF73ADBF64A}
inline constexpr IID kIID_IValueProvider = {
    0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};

class ITextRangeProvider : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* range, BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(int endpoint, ITextRangeProvider* target,
                                                     int targetEndpoint, int* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(int unit) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value,
                                                  BOOL backward, ITextRangeProvider** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                             ITextRangeProvider** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute,
                                                      VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE Move(int unit, int count, int* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int unit, int count,
                                                       int* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveEndpointByRange(int endpoint, ITextRangeProvider* target,
                                                        int targetEndpoint) = 0;
  virtual HRESULT STDMETHODCALLTYPE Select() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** result) = 0;
};

class ITextProvider : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child,
                                                   ITextRangeProvider** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(TPoint point, ITextRangeProvider** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(int* result) = 0;
};

class IValueProvider : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* result) = 0;
};

// UI Automation's core, found at run time: mingw-w64 ships no import library for it, and a
// system without it still runs the program (with the older MSAA answer alone).
struct TCore {
  LRESULT(WINAPI* returnRawElementProvider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
  HRESULT(WINAPI* hostProviderFromHwnd)(HWND, IRawElementProviderSimple**);
  HRESULT(WINAPI* raiseAutomationEvent)(IRawElementProviderSimple*, EVENTID);
  BOOL(WINAPI* clientsAreListening)();
  HRESULT(WINAPI* getReservedNotSupportedValue)(IUnknown**);
  HRESULT(WINAPI* disconnectProvider)(IRawElementProviderSimple*);
};
// Null members where the system lacks them.
const TCore& Core();

}  // namespace fendrel::uia
