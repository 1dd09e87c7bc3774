/*
 * Shows the text view to UI Automation clients as one element with the Text and Value patterns,
 * and tells them when text or selection changes. TMemoElement reads the model through the view;
 * the text ranges it makes are pairs of offsets that hold a reference to the element and reach the
 * model through it. Clients may keep either kind of object after the view is destroyed, so the
 * element's pointer to the view is cleared first, and calls that need the text then answer that
 * the element is not available. UI Automation's own functions come from uia::Core() and are tested
 * for null before use.
 */
#include "win32/memo_automation.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/search.h"
#include "editor/text_range.h"
#include "shell/control_table.h"
#include "win32/memo.h"
#include "win32/uia_text_interfaces.h"
#include "win32/wide_text.h"

namespace fendrel {
namespace {

// {7B0F4C52-3E0B-4E8C-9B6A-2F1D5A3C8E41}: asks one of our ranges for itself, to compare with it.
constexpr IID kIID_OwnRange = {
    0x7b0f4c52, 0x3e0b, 0x4e8c, {0x9b, 0x6a, 0x2f, 0x1d, 0x5a, 0x3c, 0x8e, 0x41}};

// Maps the number a client passes to the model's unit. A number not named here also ends up as the
// whole document.
TTextUnit UnitOf(int unit) {
  switch (unit) {
    case uia::kUnitCharacter:
      return TTextUnit::kCharacter;
    case uia::kUnitFormat:  // one format throughout: a word is the nearest unit a reader expects
    case uia::kUnitWord:
      return TTextUnit::kWord;
    case uia::kUnitLine:
      return TTextUnit::kLine;
    case uia::kUnitParagraph:
      return TTextUnit::kParagraph;
    default:  // a page, which a view that scrolls by lines does not have, and the document
      return TTextUnit::kDocument;
  }
}

// The length is passed along, so a null character inside the text does not cut it short. The
// caller owns the result; null means that memory ran out.
BSTR Bstr(std::u16string_view text) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                           static_cast<UINT>(text.size()));
}

// A SAFEARRAY of interface pointers, each added to it with its own reference.
SAFEARRAY* UnknownArray(const std::vector<IUnknown*>& items) {
  // With no items this is an array of length 0, not null, so callers can tell "nothing" from a
  // failure.
  SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(items.size()));
  if (!array) return nullptr;
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i)
    SafeArrayPutElement(array, &i, items[i]);
  return array;
}

SAFEARRAY* DoubleArray(const std::vector<double>& values) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
  if (!array) return nullptr;
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
    // An interface pointer is handed to SafeArrayPutElement as it is, but a double by its address,
    // and that parameter is not const: hence the local copy.
    double value = values[i];
    SafeArrayPutElement(array, &i, &value);
  }
  return array;
}

}  // namespace

class TMemoTextRange;

// The element: one COM object with the element, the Text pattern and the Value pattern.
class TMemoElement final : public IRawElementProviderSimple,
                           public uia::ITextProvider,
                           public uia::IValueProvider {
 public:
  // The view is not owned. The count starts at 1 for TMemoAutomation, which releases it in its
  // destructor.
  explicit TMemoElement(TMemo* view) : view_(view) {}
  void Disconnect() { view_ = nullptr; }
  TMemo* View() const { return view_; }
  // Gives a new range with one reference, which belongs to the caller, or null when memory runs
  // out.
  uia::ITextRangeProvider* Range(TTextRange range);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    // Each interface has its own base part in the object, so each needs its own cast. IUnknown
    // must give the same pointer whichever interface is asked, since COM compares objects by it;
    // it is taken by way of IRawElementProviderSimple.
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, uia::kIID_IRawElementProviderSimple))
      *object = static_cast<IRawElementProviderSimple*>(this);
    else if (IsEqualIID(id, uia::kIID_ITextProvider))
      *object = static_cast<uia::ITextProvider*>(this);
    else if (IsEqualIID(id, uia::kIID_IValueProvider))
      *object = static_cast<uia::IValueProvider*>(this);
    else
      *object = nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
    *options =
        static_cast<ProviderOptions>(uia::kProviderServerSide | uia::kProviderUseComThreading);
    // The COM threading option has UI Automation respect the object's apartment, which matters
    // because the methods here use the editor without a lock.
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) override {
    *provider = nullptr;
    if (!view_) return uia::kElementNotAvailable;
    if (pattern == UIA_TextPatternId) *provider = static_cast<uia::ITextProvider*>(this);
    if (pattern == UIA_ValuePatternId) *provider = static_cast<uia::IValueProvider*>(this);
    // One reference for the caller, whichever pattern was found. An unknown pattern is no error:
    // the answer is S_OK with null.
    if (*provider) AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
    *host = nullptr;
    if (!view_) return uia::kElementNotAvailable;
    const auto hostFromHwnd = uia::Core().hostProviderFromHwnd;
    // The host provider supplies what the window itself can tell, such as the properties
    // GetPropertyValue leaves empty. Without the function the answer is null and still S_OK.
    return hostFromHwnd ? hostFromHwnd(view_->Handle(), host) : S_OK;
  }

  // ITextProvider
  HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** result) override;
  HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** result) override;
  HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple*,
                                           uia::ITextRangeProvider** result) override {
    *result = nullptr;
    return E_INVALIDARG;  // the view has no children
  }
  HRESULT STDMETHODCALLTYPE RangeFromPoint(uia::TPoint point,
                                           uia::ITextRangeProvider** result) override;
  HRESULT STDMETHODCALLTYPE get_DocumentRange(uia::ITextRangeProvider** result) override {
    *result = nullptr;
    if (!view_) return uia::kElementNotAvailable;
    *result = Range({0, view_->Editor().CharacterCount()});
    return *result ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(int* result) override {
    *result = uia::kSelectionSingle;
    return S_OK;
  }

  // IValueProvider: the caret's line, as the MSAA value.
  HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) override {
    if (!view_) return uia::kElementNotAvailable;
    TEditor& editor = view_->Editor();
    const int line = editor.Caret().line;
    // Replaces from column 0 to the line's length, so the line break after it stays: on a line of
    // 12 characters, columns 0 to 12. A null value counts as an empty text.
    editor.ReplaceText({line, 0}, {line, editor.Document().LineLength(line)},
                       Units(value ? value : L""));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* result) override {
    *result = nullptr;
    if (!view_) return uia::kElementNotAvailable;
    const TEditor& editor = view_->Editor();
    *result = Bstr(editor.LineText(editor.Caret().line));
    return *result ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* result) override {
    *result = FALSE;
    return S_OK;
  }

 private:
  TMemo* view_;
  LONG references_ = 1;
};

// A range of the view's text, by offset; clamped to the text as it is when it is used.
class TMemoTextRange final : public uia::ITextRangeProvider {
 public:
  // The reference keeps the element alive for as long as the range, but not the view: Editor() has
  // to be asked again in each call.
  TMemoTextRange(TMemoElement* element, TTextRange range) : element_(element), range_(range) {
    element_->AddRef();
  }
  ~TMemoTextRange() { element_->Release(); }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    // kIID_OwnRange is answered by this class alone, which is how Own tells its ranges from
    // another provider's.
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, uia::kIID_ITextRangeProvider) ||
        IsEqualIID(id, kIID_OwnRange)) {
      *object = static_cast<uia::ITextRangeProvider*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE Clone(uia::ITextRangeProvider** result) override {
    *result = element_->Range(range_);
    return *result ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE Compare(uia::ITextRangeProvider* other, BOOL* result) override {
    const TMemoTextRange* own = Own(other);
    if (!own) return E_INVALIDARG;
    *result = Clamped() == own->Clamped();
    return S_OK;
  }
  // Negative when this range's endpoint comes first, 0 when the two are at the same place: a start
  // at 10 against an end at 25 gives -15.
  HRESULT STDMETHODCALLTYPE CompareEndpoints(int endpoint, uia::ITextRangeProvider* other,
                                             int otherEndpoint, int* result) override {
    const TMemoTextRange* own = Own(other);
    if (!own) return E_INVALIDARG;
    *result = EndOf(Clamped(), endpoint) - EndOf(own->Clamped(), otherEndpoint);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(int unit) override {
    const TEditor* editor = Editor();
    if (!editor) return uia::kElementNotAvailable;
    // The text may have shrunk since the range was made, so the stored offsets are brought inside
    // it before the model works from them. Move and MoveEndpointByUnit do the same.
    range_ = Clamped();
    ExpandToUnit(*editor, range_, UnitOf(unit));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID, VARIANT, BOOL,
                                          uia::ITextRangeProvider** result) override {
    *result = nullptr;  // one font, one colour: no attribute sets a part apart
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                     uia::ITextRangeProvider** result) override;
  HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID, VARIANT* result) override {
    VariantInit(result);
    const auto notSupported = uia::Core().getReservedNotSupportedValue;
    // The type is set only once the pointer is there. Otherwise the variant stays VT_EMPTY, and
    // the caller's VariantClear has nothing to release.
    if (notSupported && SUCCEEDED(notSupported(&result->punkVal))) result->vt = VT_UNKNOWN;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** result) override;
  HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** result) override {
    element_->AddRef();
    *result = element_;
    return S_OK;
  }
  // A negative maxLength asks for the whole range. With the range 100 to 1000000 and a maxLength
  // of 50, only offsets 100 to 150 are read.
  HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* result) override {
    *result = nullptr;
    const TEditor* editor = Editor();
    if (!editor) return uia::kElementNotAvailable;
    const TTextRange range = Clamped();
    // Only what is asked for is read: a range over a million lines gives a few characters.
    const int end = maxLength >= 0 ? std::min(range.end, range.start + maxLength) : range.end;
    std::u16string text =
        editor->TextBetween(editor->PositionOf(range.start), editor->PositionOf(end));
    if (maxLength >= 0 && static_cast<int>(text.size()) > maxLength) text.resize(maxLength);
    *result = Bstr(text);
    return *result ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE Move(int unit, int count, int* result) override {
    const TEditor* editor = Editor();
    if (!editor) return uia::kElementNotAvailable;
    range_ = Clamped();
    *result = MoveRange(*editor, range_, UnitOf(unit), count);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int unit, int count,
                                               int* result) override {
    const TEditor* editor = Editor();
    if (!editor) return uia::kElementNotAvailable;
    range_ = Clamped();
    *result = MoveEndpoint(*editor, range_,
                           endpoint == uia::kEndpointStart ? TEndpoint::kStart : TEndpoint::kEnd,
                           UnitOf(unit), count);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveEndpointByRange(int endpoint, uia::ITextRangeProvider* other,
                                                int otherEndpoint) override {
    const TMemoTextRange* own = Own(other);
    if (!own) return E_INVALIDARG;
    // The endpoint that moves takes the other along when it would pass it, so start never exceeds
    // end. From 10 to 20, moving the start to 25 gives the empty range 25 to 25, and moving the
    // end to 4 gives 4 to 4.
    range_ = Clamped();
    const int to = EndOf(own->Clamped(), otherEndpoint);
    if (endpoint == uia::kEndpointStart) {
      range_.start = to;
      range_.end = std::max(range_.end, to);
    } else {
      range_.end = to;
      range_.start = std::min(range_.start, to);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Select() override {
    TEditor* editor = Editor();
    if (!editor) return uia::kElementNotAvailable;
    const TTextRange range = Clamped();
    // The first call sets the caret at the start and drops the old selection; the second carries
    // it to the end and selects what lies between. The caret therefore ends up at the end of the
    // range.
    editor->SetCaret(editor->PositionOf(range.start));
    editor->SetCaret(editor->PositionOf(range.end), true);
    return S_OK;
  }
  // The view has a single selection, as get_SupportedTextSelection says, so parts can be neither
  // added nor taken away.
  HRESULT STDMETHODCALLTYPE AddToSelection() override { return uia::kInvalidOperation; }
  HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return uia::kInvalidOperation; }
  HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) override {
    TEditor* editor = Editor();
    if (!editor) return uia::kElementNotAvailable;
    const TTextRange range = Clamped();
    const TPosition start = editor->PositionOf(range.start);
    const TPosition end = editor->PositionOf(range.end);
    editor->ScrollToLine(alignToTop ? start.line
                                    : std::max(start.line, end.line - editor->VisibleLines() + 1));
    // x counts from the view's left edge, so the horizontal offset is added back to get a place in
    // the text. With a width of 400, an offset of 0 and x at 900, the view is asked to scroll to
    // 800, which puts the start a quarter of the way in, at 100. A start already in sight leaves
    // the offset alone.
    const int x = editor->CharacterRect(start).x;
    if (x < 0 || x >= editor->ViewportWidth())
      editor->ScrollHorizontallyTo(editor->HorizontalOffset() + x - editor->ViewportWidth() / 4);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** result) override {
    *result = UnknownArray({});
    return *result ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // Null once the element is disconnected from its view.
  TEditor* Editor() const { return element_->View() ? &element_->View()->Editor() : nullptr; }
  // The range as it fits the text now; range_ itself is left as it is. In a text of 12 characters,
  // 5 to 20 becomes 5 to 12, and 15 to 20 becomes 12 to 12. The end is clamped from the new start
  // upwards, so the result is never reversed. Without a view the count is 0 and the result is 0 to
  // 0.
  TTextRange Clamped() const {
    const TEditor* editor = Editor();
    const int count = editor ? editor->CharacterCount() : 0;
    const int start = std::clamp(range_.start, 0, count);
    return {start, std::clamp(range_.end, start, count)};
  }
  static int EndOf(const TTextRange& range, int endpoint) {
    return endpoint == uia::kEndpointStart ? range.start : range.end;
  }
  // Gives the object behind an interface if it is one of this class, or null for a null pointer or
  // a foreign range; callers answer that with E_INVALIDARG.
  static const TMemoTextRange* Own(uia::ITextRangeProvider* other) {
    if (!other) return nullptr;
    void* own = nullptr;
    if (FAILED(other->QueryInterface(kIID_OwnRange, &own))) return nullptr;
    static_cast<IUnknown*>(own)->Release();  // it lives as long as the caller's reference
    // QueryInterface stored an ITextRangeProvider pointer in the void pointer, so the way back has
    // to go through that same type.
    return static_cast<const TMemoTextRange*>(static_cast<uia::ITextRangeProvider*>(own));
  }

  // A counted reference, taken in the constructor and given back in the destructor.
  TMemoElement* element_;
  // Offsets as last set, which later edits may leave outside the text: read them through
  // Clamped().
  TTextRange range_;
  LONG references_ = 1;
};

// Defined down here because it needs the complete TMemoTextRange, which in turn uses TMemoElement.
uia::ITextRangeProvider* TMemoElement::Range(TTextRange range) {
  return new (std::nothrow) TMemoTextRange(this, range);
}

HRESULT TMemoElement::GetPropertyValue(PROPERTYID property, VARIANT* value) {
  // Starts as VT_EMPTY, which is also how it stays for a property not listed below.
  VariantInit(value);
  if (!view_) return uia::kElementNotAvailable;
  auto boolean = [value](bool on) {
    value->vt = VT_BOOL;
    value->boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
  };
  auto text = [value](const std::wstring& s) {
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(s.c_str());
  };
  switch (property) {
    case UIA_ControlTypePropertyId:
      value->vt = VT_I4;
      value->lVal = uia::kEditControlTypeId;
      break;
    case UIA_NamePropertyId:
      text(Wide(kMemoAccessibleName));
      break;
    case UIA_AutomationIdPropertyId:
      text(L"Memo1");
      break;
    case UIA_ClassNamePropertyId:
      text(TMemo::kClassName);
      break;
    case UIA_HasKeyboardFocusPropertyId:
      // GetFocus knows only the calling thread's focus, so this holds only on the thread that owns
      // the view's window.
      boolean(GetFocus() == view_->Handle());
      break;
    case UIA_IsKeyboardFocusablePropertyId:
    case UIA_IsEnabledPropertyId:
      boolean(view_->Enabled());
      break;
    case UIA_IsControlElementPropertyId:
    case UIA_IsContentElementPropertyId:
    case UIA_IsTextPatternAvailablePropertyId:
    case UIA_IsValuePatternAvailablePropertyId:
      boolean(true);
      break;
    case UIA_ValueIsReadOnlyPropertyId:
      boolean(false);
      break;
    // Left, top, width and height in screen pixels, not the four edges of a RECT: edges 100, 50,
    // 500, 350 become 100, 50, 400, 300.
    case UIA_BoundingRectanglePropertyId: {
      RECT r{};
      GetWindowRect(view_->Handle(), &r);
      value->vt = VT_R8 | VT_ARRAY;
      value->parray = DoubleArray({static_cast<double>(r.left), static_cast<double>(r.top),
                                   static_cast<double>(r.right - r.left),
                                   static_cast<double>(r.bottom - r.top)});
      break;
    }
    default:
      break;  // VT_EMPTY: the host's answer stands
  }
  return S_OK;
}

HRESULT TMemoElement::GetSelection(SAFEARRAY** result) {
  *result = nullptr;
  if (!view_) return uia::kElementNotAvailable;
  const TEditor& editor = view_->Editor();
  uia::ITextRangeProvider* range =
      Range({editor.OffsetOf(editor.SelectionStart()), editor.OffsetOf(editor.SelectionEnd())});
  if (!range) return E_OUTOFMEMORY;
  *result = UnknownArray({range});
  // The array took a reference of its own, so the one from Range is given back here, even when
  // making the array failed.
  range->Release();
  return *result ? S_OK : E_OUTOFMEMORY;
}

HRESULT TMemoElement::GetVisibleRanges(SAFEARRAY** result) {
  *result = nullptr;
  if (!view_) return uia::kElementNotAvailable;
  const TEditor& editor = view_->Editor();
  const int last = editor.LastVisibleLine();
  // A single range, as the lines in sight follow one another. It runs from the start of the first
  // to the end of the last, without that line's break, and takes in whole lines even where they
  // reach past the view's sides.
  uia::ITextRangeProvider* range =
      Range({editor.OffsetOf({editor.FirstVisibleLine(), 0}),
             editor.OffsetOf({last, editor.Document().LineLength(last)})});
  if (!range) return E_OUTOFMEMORY;
  *result = UnknownArray({range});
  range->Release();
  return *result ? S_OK : E_OUTOFMEMORY;
}

HRESULT TMemoElement::RangeFromPoint(uia::TPoint point, uia::ITextRangeProvider** result) {
  *result = nullptr;
  if (!view_) return uia::kElementNotAvailable;
  // The point comes in screen pixels with fractions; these are cut off, and the model wants it
  // relative to the client area.
  POINT at{static_cast<LONG>(point.x), static_cast<LONG>(point.y)};
  ScreenToClient(view_->Handle(), &at);
  const TEditor& editor = view_->Editor();
  const int offset = editor.OffsetOf(editor.PositionAt(at.x, at.y));
  *result = Range({offset, offset});
  return *result ? S_OK : E_OUTOFMEMORY;
}

HRESULT TMemoTextRange::FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                 uia::ITextRangeProvider** result) {
  *result = nullptr;
  const TEditor* editor = Editor();
  if (!editor) return uia::kElementNotAvailable;
  // SysStringLen reads the BSTR's own length, so a null character inside the needle counts. A null
  // BSTR becomes an empty needle, which finds nothing.
  const std::u16string needle = Units(text ? std::wstring_view(text, SysStringLen(text)) : L"");
  if (needle.empty()) return S_OK;
  const TTextRange range = Clamped();
  TSearchOptions options;
  options.matchCase = !ignoreCase;
  options.backward = backward != FALSE;
  // The namespace is needed because this method's own name hides the model's function. A backward
  // search sets out from the end of the range, a forward one from its start.
  const std::optional<TSearchMatch> match = fendrel::FindText(
      editor->Document(), needle, editor->PositionOf(backward ? range.end : range.start), options);
  // Finding nothing is no error: the answer is S_OK with a null range.
  if (!match) return S_OK;
  const TTextRange found{editor->OffsetOf(match->start), editor->OffsetOf(match->end)};
  // The search wraps round the text; a match is this range's only when it lies inside it.
  if (found.start < range.start || found.end > range.end) return S_OK;
  *result = element_->Range(found);
  return *result ? S_OK : E_OUTOFMEMORY;
}

HRESULT TMemoTextRange::GetBoundingRectangles(SAFEARRAY** result) {
  *result = nullptr;
  TEditor* editor = Editor();
  if (!editor) return uia::kElementNotAvailable;
  const TTextRange range = Clamped();
  const TPosition start = editor->PositionOf(range.start);
  const TPosition end = editor->PositionOf(range.end);
  std::vector<double> rectangles;
  // One rectangle for the part of each line in sight, in screen pixels.
  // A range that ends where a line starts ends with the line break before it.
  const int lastLine = end.column == 0 && end.line > start.line ? end.line - 1 : end.line;
  // Only lines both in the range and in sight are measured, so a range over the whole text costs
  // no more than a screenful. If there are none, first is greater than last and the array comes
  // out empty.
  const int first = std::max(start.line, editor->FirstVisibleLine());
  const int last = std::min(lastLine, editor->LastVisibleLine());
  for (int line = first; line <= last; ++line) {
    const int from = line == start.line ? start.column : 0;
    const int to = line == end.line ? end.column : editor->Document().LineLength(line);

    const int left = editor->CharacterRect({line, from}).x;
    // The left edge of the column after the part is the part's right edge. An empty part needs no
    // second measurement and gets width 0.
    const int right = to == from ? left : editor->CharacterRect({line, to}).x;
    POINT corner{left, editor->LineTop(line)};
    ClientToScreen(element_->View()->Handle(), &corner);
    rectangles.insert(rectangles.end(),
                      {static_cast<double>(corner.x), static_cast<double>(corner.y),
                       static_cast<double>(std::max(0, right - left)),
                       static_cast<double>(editor->LineHeight())});
  }
  *result = DoubleArray(rectangles);
  return *result ? S_OK : E_OUTOFMEMORY;
}

// ---- The view's side --------------------------------------------------------------------

TMemoAutomation::TMemoAutomation(TMemo& view) : element_(new TMemoElement(&view)) {}

TMemoAutomation::~TMemoAutomation() {
  // The view is cut off first, so a call that still arrives finds none. The reference is released
  // last because disconnecting needs the element alive.
  element_->Disconnect();
  if (const auto disconnect = uia::Core().disconnectProvider) disconnect(element_);
  element_->Release();
}

LRESULT TMemoAutomation::Answer(WPARAM wParam, LPARAM lParam) {
  // Where the function is not available the answer is 0, as for a request left unanswered.
  const auto answer = uia::Core().returnRawElementProvider;
  return answer ? answer(element_->View()->Handle(), wParam, lParam, element_) : 0;
}

IRawElementProviderSimple* TMemoAutomation::Element() {
  // The added reference is the caller's to release.
  element_->AddRef();
  return element_;
}

bool TMemoAutomation::Listening() const {
  // A witness counts as a listener, so the view sends its change notices even when no client is
  // there.
  if (witness_) return true;
  const auto listening = uia::Core().clientsAreListening;
  return listening && listening();
}

void TMemoAutomation::Raise(int eventId) {
  // A witness receives the event's id in place of UI Automation, whether or not a client listens.
  if (witness_) {
    witness_(eventId);
    return;
  }
  const auto raise = uia::Core().raiseAutomationEvent;
  const auto listening = uia::Core().clientsAreListening;
  // TMemo calls in on changes as soon as this object exists, so whether anyone listens is asked
  // again for each event.
  if (raise && listening && listening()) raise(element_, eventId);
}

void TMemoAutomation::TextChanged() {
  Raise(uia::kTextChangedEventId);
}

void TMemoAutomation::SelectionChanged() {
  Raise(uia::kTextSelectionChangedEventId);
}

}  // namespace fendrel
