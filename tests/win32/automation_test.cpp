// What UI Automation clients (Narrator, NVDA) get of the view, in process: the element that
// WM_GETOBJECT answers with, its Text pattern's ranges against the editor's own lines, the
// selection, the events of an edit, and the MSAA answer kept beside it.
#include <windows.h>

#include <gtest/gtest.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "tests/win32/window_driver.h"
#include "win32/memo.h"
#include "win32/memo_automation.h"
#include "win32/uia_text_interfaces.h"
#include "win32/wide_text.h"
#include "win32/win_fendrel.h"

namespace fendrel {
namespace {

using namespace test;

// {618736E0-3C3D-11CF-810C-00AA00389B71}, as the system knows it (see win32/memo_accessible.cpp).
constexpr IID kIID_IAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// Releases a COM pointer when it goes.
template <typename T>
struct TCom {
  T* p = nullptr;
  TCom() = default;
  // Takes over the caller's reference without adding one, which suits a pointer that
  // QueryInterface has already counted.
  explicit TCom(T* from) : p(from) {}
  TCom(const TCom&) = delete;
  TCom& operator=(const TCom&) = delete;
  ~TCom() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  // Gives the bare slot for a COM out-parameter. Nothing is released first, so p must still be
  // null, or the reference it holds is lost.
  T** operator&() { return &p; }
};

// A maxLength of -1 asks for the whole range. The length comes from the BSTR's own count and not
// from a terminator, and a null BSTR counts as 0, so it reads as empty text. The cast works
// because wchar_t has 16 bits on Windows.
std::u16string TextOf(uia::ITextRangeProvider* range, int maxLength = -1) {
  BSTR text = nullptr;
  EXPECT_EQ(range->GetText(maxLength, &text), S_OK);
  std::u16string result(reinterpret_cast<const char16_t*>(text), SysStringLen(text));
  SysFreeString(text);
  return result;
}

// The offset of a range's start or end, measured from the document's start.
int OffsetOf(uia::ITextRangeProvider* range, uia::ITextRangeProvider* document, int endpoint) {
  int difference = 0;
  // The tests compare this number with the editor's OffsetOf, so the provider has to give a
  // distance in characters here, not just a sign.
  EXPECT_EQ(range->CompareEndpoints(endpoint, document, uia::kEndpointStart, &difference), S_OK);
  return difference;
}

// Takes ownership of the array and destroys it; the caller releases each range returned.
// SafeArrayGetElement and QueryInterface both add a reference, and the first is dropped at once.
// With high starting at -1, an array whose bounds can't be read gives no ranges.
std::vector<uia::ITextRangeProvider*> Ranges(SAFEARRAY* array) {
  std::vector<uia::ITextRangeProvider*> ranges;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    IUnknown* item = nullptr;
    SafeArrayGetElement(array, &i, &item);
    void* range = nullptr;
    item->QueryInterface(uia::kIID_ITextRangeProvider, &range);
    item->Release();
    ranges.push_back(static_cast<uia::ITextRangeProvider*>(range));
  }
  SafeArrayDestroy(array);
  return ranges;
}

// Each test gets a real window holding four lines, the second one empty. Counting a break as one
// character, the lines start at offsets 0, 11, 12 and 24 and the text ends at 28; the expected
// numbers in the tests rest on these.
class Win32AutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);  // as a client's thread: the MSAA answer is a COM object
    window_ = std::make_unique<TfmWinFendrel>(GetModuleHandleW(nullptr));
    fmWinFendrel = window_.get();
    ShowWindow(window_->Handle(), SW_SHOWNORMAL);
    // The view is off through its container until an archive is chosen, so the container is
    // switched on here and the view is told of it.
    EnableWindow(window_->Notebook1, TRUE);
    window_->MemoView().EnabledChanged();
    Pump(window_->Handle());
    Editor().SetText("alpha beta\n\ngamma,delta\nlast");
    Pump(window_->Handle());
    // What a client's first question makes: the answer, and the element behind it.
    answer_ = SendMessageW(Memo().Handle(), WM_GETOBJECT, 0, uia::kRootObjectId);
    ASSERT_NE(Memo().Automation(), nullptr);
    // The destructor of element_ releases this pointer, so the fixture relies on Element() handing
    // over a reference of its own.
    element_.p = Memo().Automation()->Element();
    void* text = nullptr;
    ASSERT_EQ(element_->QueryInterface(uia::kIID_ITextProvider, &text), S_OK);
    text_.p = static_cast<uia::ITextProvider*>(text);
    ASSERT_EQ(text_->get_DocumentRange(&document_), S_OK);
  }
  void TearDown() override {
    // The COM pointers are members of the fixture and are released only after TearDown, so
    // releasing them must not need the window or its editor.
    window_.reset();
    fmWinFendrel = nullptr;
    Pump(nullptr);
    CoUninitialize();
  }
  TMemo& Memo() { return window_->MemoView(); }
  TEditor& Editor() { return Memo().Editor(); }

  std::unique_ptr<TfmWinFendrel> window_;
  LRESULT answer_ = 0;
  TCom<IRawElementProviderSimple> element_;
  TCom<uia::ITextProvider> text_;
  TCom<uia::ITextRangeProvider> document_;
};

TEST_F(Win32AutomationTest, TheViewIsAnEditFieldWithTextAndValue) {
  EXPECT_NE(answer_, 0) << "WM_GETOBJECT gave UI Automation no element";
  SetFocus(Memo().Handle());
  VARIANT value;
  ASSERT_EQ(element_->GetPropertyValue(UIA_ControlTypePropertyId, &value), S_OK);
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, uia::kEditControlTypeId);
  ASSERT_EQ(element_->GetPropertyValue(UIA_NamePropertyId, &value), S_OK);
  ASSERT_EQ(value.vt, VT_BSTR);
  EXPECT_EQ(std::wstring(value.bstrVal), L"Listing");
  // The string belongs to the variant, which the next call overwrites without freeing; the integer
  // and boolean answers own nothing and need no clearing.
  VariantClear(&value);
  ASSERT_EQ(element_->GetPropertyValue(UIA_HasKeyboardFocusPropertyId, &value), S_OK);
  EXPECT_EQ(value.boolVal, VARIANT_TRUE);
  ASSERT_EQ(element_->GetPropertyValue(UIA_BoundingRectanglePropertyId, &value), S_OK);
  ASSERT_EQ(value.vt, VT_R8 | VT_ARRAY);
  double* bounds = nullptr;
  SafeArrayAccessData(value.parray, reinterpret_cast<void**>(&bounds));
  RECT r{};
  GetWindowRect(Memo().Handle(), &r);
  EXPECT_EQ(bounds[0], r.left);
  EXPECT_EQ(bounds[3], r.bottom - r.top);
  // The array stays locked while its data is accessed, and a locked array can't be destroyed by
  // the VariantClear below.
  SafeArrayUnaccessData(value.parray);
  VariantClear(&value);

  TCom<IUnknown> pattern;
  ASSERT_EQ(element_->GetPatternProvider(UIA_ValuePatternId, &pattern), S_OK);
  ASSERT_NE(pattern.p, nullptr);
  void* valueProvider = nullptr;
  ASSERT_EQ(pattern->QueryInterface(uia::kIID_IValueProvider, &valueProvider), S_OK);
  TCom<uia::IValueProvider> valuePattern(static_cast<uia::IValueProvider*>(valueProvider));
  // Starts as TRUE so that a call that sets nothing fails the check.
  BOOL readOnly = TRUE;
  valuePattern->get_IsReadOnly(&readOnly);
  EXPECT_FALSE(readOnly);
  BSTR line = nullptr;
  valuePattern->get_Value(&line);
  EXPECT_EQ(std::wstring(line), L"alpha beta");  // the caret's line
  SysFreeString(line);
  int selection = 0;
  text_->get_SupportedTextSelection(&selection);
  EXPECT_EQ(selection, uia::kSelectionSingle);

  // The older clients' answer stays: a text field, by MSAA.
  TCom<IAccessible> msaa;
  ASSERT_EQ(AccessibleObjectFromWindow(Memo().Handle(), static_cast<DWORD>(OBJID_CLIENT),
                                       kIID_IAccessible, reinterpret_cast<void**>(&msaa)),
            S_OK);
  VARIANT self;
  // A VT_I4 of CHILDID_SELF asks about the object itself, not one of its children.
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role;
  ASSERT_EQ(msaa->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
}

TEST_F(Win32AutomationTest, RangesMoveByUnitOverTheEditorsLines) {
  EXPECT_EQ(TextOf(document_.p), Units(Wide(Editor().Text())));
  EXPECT_EQ(TextOf(document_.p, 3), u"alp");  // only what is asked for

  // Line by line: each line's text and its place, as the editor has them.
  TCom<uia::ITextRangeProvider> line;
  document_->Clone(&line);
  // The clone still spans the whole text; expanding goes by its start, so it shrinks to the first
  // line.
  line->ExpandToEnclosingUnit(uia::kUnitLine);
  for (int i = 0; i < Editor().LineCount(); ++i) {
    SCOPED_TRACE(i);
    std::u16string expected = Editor().LineText(i);
    // A line's range includes its break, which the last line doesn't have.
    if (i + 1 < Editor().LineCount()) expected += u'\n';
    EXPECT_EQ(TextOf(line.p), expected);
    EXPECT_EQ(OffsetOf(line.p, document_.p, uia::kEndpointStart), Editor().OffsetOf({i, 0}));
    int moved = 0;
    line->Move(uia::kUnitLine, 1, &moved);
    EXPECT_EQ(moved, i + 1 < Editor().LineCount() ? 1 : 0);
  }

  // Word by word from the start: the view's word rule, the last word of a line with its break.
  TCom<uia::ITextRangeProvider> word;
  document_->Clone(&word);
  // Collapses the clone to an empty range at offset 0, so that the expansion gives the first word
  // alone.
  word->MoveEndpointByRange(uia::kEndpointEnd, word.p, uia::kEndpointStart);
  word->ExpandToEnclosingUnit(uia::kUnitWord);
  std::vector<std::u16string> words;
  // A move that finds no further word reports 0 and ends the loop, so the last word is stored
  // once.
  for (int moved = 1; moved == 1;) {
    words.push_back(TextOf(word.p));
    word->Move(uia::kUnitWord, 1, &moved);
  }
  // A space stays with the word before it, a comma is a word of its own, and the empty line counts
  // as a word made of its break.
  EXPECT_EQ(words, (std::vector<std::u16string>{u"alpha ", u"beta\n", u"\n", u"gamma", u",",
                                                u"delta\n", u"last"}));

  // Characters, and an end moved on its own.
  TCom<uia::ITextRangeProvider> part;
  document_->Clone(&part);
  int moved = 0;
  // The end goes from 28 back to 19, just after the "d" of "delta".
  part->MoveEndpointByUnit(uia::kEndpointEnd, uia::kUnitCharacter, -9, &moved);
  EXPECT_EQ(moved, -9);
  EXPECT_EQ(TextOf(part.p), u"alpha beta\n\ngamma,d");
  // A paragraph is one line here: the start goes from 0 to 11, the empty line, whose break is then
  // the first character.
  part->MoveEndpointByUnit(uia::kEndpointStart, uia::kUnitParagraph, 1, &moved);
  EXPECT_EQ(TextOf(part.p), u"\ngamma,d");
  BOOL same = FALSE;
  part->Compare(document_.p, &same);
  EXPECT_FALSE(same);
}

TEST_F(Win32AutomationTest, SelectingARangeSelectsInTheViewAndTheSelectionComesBack) {
  TCom<uia::ITextRangeProvider> range;
  document_->Clone(&range);
  int moved = 0;
  // The start goes from 0 to 12, the third line; the end then goes from 28 back to 24, the start
  // of the last line, so the range is the third line with its break.
  range->MoveEndpointByUnit(uia::kEndpointStart, uia::kUnitLine, 2, &moved);
  range->MoveEndpointByUnit(uia::kEndpointEnd, uia::kUnitLine, -1, &moved);
  ASSERT_EQ(range->Select(), S_OK);
  EXPECT_EQ(Editor().SelectionStart(), (TPosition{2, 0}));
  EXPECT_EQ(Editor().SelectionEnd(), (TPosition{3, 0}));
  SAFEARRAY* selection = nullptr;
  ASSERT_EQ(text_->GetSelection(&selection), S_OK);
  const std::vector<uia::ITextRangeProvider*> selected = Ranges(selection);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(TextOf(selected[0]), u"gamma,delta\n");
  selected[0]->Release();

  // Where the line is on the screen, and back from a point.
  SAFEARRAY* rectangles = nullptr;
  // The range ends at {3, 0} and covers nothing of that line, so only one rectangle is due.
  ASSERT_EQ(range->GetBoundingRectangles(&rectangles), S_OK);
  LONG high = -1;
  SafeArrayGetUBound(rectangles, 1, &high);
  ASSERT_EQ(high, 3);  // one line, four numbers
  double* r = nullptr;
  SafeArrayAccessData(rectangles, reinterpret_cast<void**>(&r));
  // The editor measures in client coordinates, UI Automation in screen coordinates, hence the
  // conversion before comparing.
  POINT top{Editor().CharacterRect({2, 0}).x, Editor().LineTop(2)};
  ClientToScreen(Memo().Handle(), &top);
  EXPECT_EQ(r[0], top.x);
  EXPECT_EQ(r[1], top.y);
  // One pixel in from the left edge and halfway down lies within the line's first character. It is
  // worked out before the array is unlocked, since r may not be read afterwards.
  const uia::TPoint inside{r[0] + 1, r[1] + r[3] / 2};
  SafeArrayUnaccessData(rectangles);
  SafeArrayDestroy(rectangles);
  TCom<uia::ITextRangeProvider> atPoint;
  ASSERT_EQ(text_->RangeFromPoint(inside, &atPoint), S_OK);
  EXPECT_EQ(OffsetOf(atPoint.p, document_.p, uia::kEndpointStart), Editor().OffsetOf({2, 0}));
}

TEST_F(Win32AutomationTest, AnEditRaisesTheTextAndSelectionEvents) {
  std::vector<int> events;
  Memo().Automation()->SetWitness([&events](int id) { events.push_back(id); });
  SetFocus(Memo().Handle());
  Editor().SetCaret({0, 5});
  // Taking the focus and placing the caret may raise events too; only those of the typed character
  // are to be counted.
  events.clear();
  Type(Memo().Handle(), L"!");
  // No messages are pumped after Type, so both events must be raised before WM_CHAR returns. The
  // text event comes first, then the one for the caret that moved past the "!".
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], uia::kTextChangedEventId);
  EXPECT_EQ(events[1], uia::kTextSelectionChangedEventId);
  EXPECT_EQ(TextOf(document_.p, 6), u"alpha!");  // the range reads the text as it is now
}

TEST_F(Win32AutomationTest, ARangeOverAMillionLinesReadsOnlyWhatIsAsked) {
  std::string text;
  for (int i = 0; i < 1000000; ++i) text += "line " + std::to_string(i) + "\n";
  Editor().SetText(text);
  TCom<uia::ITextRangeProvider> all;
  // Asked for again because document_ was taken over the short text of SetUp.
  text_->get_DocumentRange(&all);
  EXPECT_EQ(TextOf(all.p, 12), u"line 0\nline ");
  TCom<uia::ITextRangeProvider> last;
  all->Clone(&last);
  int moved = 0;
  last->MoveEndpointByUnit(uia::kEndpointStart, uia::kUnitDocument, 1, &moved);
  last->MoveEndpointByUnit(uia::kEndpointStart, uia::kUnitLine, -1,
                           &moved);  // the last line is empty
  EXPECT_EQ(TextOf(last.p), u"line 999999\n");
}

}  // namespace
}  // namespace fendrel
