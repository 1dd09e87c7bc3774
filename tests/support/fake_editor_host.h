// A front end for the text view's model without any toolkit: every character is 10 pixels wide
// (a surrogate pair is one character), a line is 16 pixels high, and what the model asks of the
// screen, the clipboard and the timers is written down for the tests to read.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_host.h"

namespace fendrel::test {

class TMonospaceLayout : public TTextLayout {
 public:
  static constexpr double kAdvance = 10;

  explicit TMonospaceLayout(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      stops_.push_back(static_cast<int>(i));
      if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
          text[i + 1] <= 0xDFFF)
        ++i;
    }
    stops_.push_back(static_cast<int>(text.size()));
  }

  double Width() const override { return kAdvance * (stops_.size() - 1); }
  double X(int column) const override { return kAdvance * Index(column); }
  int ColumnAt(double x) const override {
    const long index = std::lround(x / kAdvance);
    if (index <= 0) return 0;
    if (index >= static_cast<long>(stops_.size())) return stops_.back();
    return stops_[index];
  }
  int NextCharacter(int column) const override {
    return stops_[std::min(Index(column) + 1, stops_.size() - 1)];
  }
  int PreviousCharacter(int column) const override {
    const std::size_t index = Index(column);
    return index == 0 ? 0 : (stops_[index] == column ? stops_[index - 1] : stops_[index]);
  }

 private:
  // The stop at or before column.
  std::size_t Index(int column) const {
    std::size_t i = 0;
    while (i + 1 < stops_.size() && stops_[i + 1] <= column) ++i;
    return i;
  }
  std::vector<int> stops_;
};

class TFakeEditorHost : public TEditorHost {
 public:
  std::unique_ptr<TTextLayout> Layout(std::u16string_view text) const override {
    ++layouts;
    return std::make_unique<TMonospaceLayout>(text);
  }
  double Advance(char32_t) const override { return TMonospaceLayout::kAdvance; }
  int LineHeight() const override { return 16; }
  void Repaint() override { ++repaints; }
  void SetScrollBars(const TScrollBar& v, const TScrollBar& h) override {
    vertical = v;
    horizontal = h;
    ++scrollBarSettings;
  }
  void PostDeferred() override { deferredPosted = true; }
  std::u16string ClipboardText() const override { return clipboard; }
  void SetClipboardText(const TTextSpan& text) override { clipboard = text.Utf16(); }
  void OfferSelection(const TTextSpan& text) override { selection = text.Utf16(); }
  void StartTimer(TEditorTimer timer, int milliseconds) override { timers[timer] = milliseconds; }
  void StopTimer(TEditorTimer timer) override { timers.erase(timer); }
  int CaretBlinkTime() const override { return 500; }
  // What assistive technology would be told, as short texts: "change AT -REMOVED +INSERTED"
  // (the lengths) and "caret AT" (the caret's offset then), once notices are asked for.
  bool WantsChangeNotices() const override { return noticesWanted; }
  void TextChanged(int offset, std::u16string_view removed, std::u16string_view inserted) override {
    notices.push_back("change " + std::to_string(offset) + " -" + std::to_string(removed.size()) +
                      " +" + std::to_string(inserted.size()));
  }
  void CaretMoved() override { notices.push_back("caret"); }

  // Runs what the model put off, as a front end does once the events waiting are handled.
  void Settle(TEditor& editor) {
    deferredPosted = false;
    editor.RunDeferred();
  }

  mutable int layouts = 0;
  int repaints = 0;
  int scrollBarSettings = 0;
  bool deferredPosted = false;
  TScrollBar vertical;
  TScrollBar horizontal;
  std::u16string clipboard;
  std::u16string selection;
  std::map<TEditorTimer, int> timers;
  bool noticesWanted = false;
  std::vector<std::string> notices;
};

// A model over the fake host, in a view of 400 by 300 pixels.
struct TEditorFixture {
  TEditorFixture() { editor.SetViewportSize(400, 300); }
  TFakeEditorHost host;
  TEditor editor{host};
};

}  // namespace fendrel::test
