/*
 * Keeps the window's design in one constant table and answers from it: all rows, one row by name,
 * the tab order, and lengths scaled to a screen. Rows are tied to their parents by name, and the
 * tab order comes from walking that tree down from the empty name, the window's parent.
 */
#include "shell/control_table.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace fendrel {
namespace {

using K = TControlKind;
using A = TAlign;

// A parent must be spelled exactly as its row's name, or the walk never reaches the child. Places
// are relative to the parent and have to agree: the panel's 63 and the notebook's 417 make up the
// window's 480.
constexpr TControlRow kControls[] = {
    {"fmWinFendrel", K::kWindow, "", 0, 0, 640, 480, A::kNone,
     "Fendrel - List files in a .zip Package", true, -1},
    {"Panel1", K::kPanel, "fmWinFendrel", 0, 0, 640, 63, A::kTop, "", true, 0},
    {"Label1", K::kLabel, "Panel1", 10, 18, 50, 20, A::kNone, "Zip file:", true, -1},
    {"Edit1", K::kEdit, "Panel1", 72, 16, 352, 28, A::kNone, "", true, 0},
    {"btnFile", K::kSpeedButton, "Panel1", 424, 16, 29, 28, A::kNone, "...", true, -1},
    {"btnList", K::kButton, "Panel1", 472, 8, 46, 38, A::kNone, "List", false, 1},
    {"btnSave", K::kButton, "Panel1", 544, 8, 78, 38, A::kNone, "Save TXT", false, 2},
    {"Notebook1", K::kNotebook, "fmWinFendrel", 0, 63, 640, 417, A::kClient, "", false, 1},
    {"Page2", K::kPage, "Notebook1", 0, 0, 640, 417, A::kClient, "", true, -1},
    {"Memo1", K::kMemo, "Page2", 0, 0, 640, 417, A::kClient, "", true, 0},
};

// The panel and the notebook have a tab order only to place their children among the others.
bool TakesFocus(const TControlRow& c) {
  return c.tabOrder >= 0 && c.kind != K::kPanel && c.kind != K::kNotebook;
}

// The tab stops inside parent, depth first, each container's children by their tab order.
void Visit(std::string_view parent, std::vector<const TControlRow*>& order) {
  std::vector<const TControlRow*> children;
  for (const TControlRow& c : kControls)
    if (parent == c.parent) children.push_back(&c);
  // Rows with -1 count as 1000 and so come last, in table order. They can't be dropped: Page2 has
  // -1 but holds Memo1.
  std::stable_sort(children.begin(), children.end(), [](auto* a, auto* b) {
    return (a->tabOrder < 0 ? 1000 : a->tabOrder) < (b->tabOrder < 0 ? 1000 : b->tabOrder);
  });
  // The whole walk gives Edit1, btnList, btnSave, Memo1.
  for (const TControlRow* c : children) {
    if (TakesFocus(*c)) order.push_back(c);
    Visit(c->name, order);
  }
}

}  // namespace

std::span<const TControlRow> ControlTable() {
  return kControls;
}

const TControlRow& Control(std::string_view name) {
  for (const TControlRow& c : kControls)
    if (name == c.name) return c;
  throw std::out_of_range("no control named " + std::string(name));
}

std::vector<const TControlRow*> TabOrder() {
  std::vector<const TControlRow*> order;
  Visit("", order);
  return order;
}

// Rounds to the nearest pixel: 63 at 96 pixels per inch is 50.4, so 50; at 144 it is 75.6, so 76.
int Scaled(int designPixels, int pixelsPerInch) {
  return static_cast<int>(
      std::lround(designPixels * static_cast<double>(pixelsPerInch) / kDesignPixelsPerInch));
}

}  // namespace fendrel
