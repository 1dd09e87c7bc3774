// The text view as assistive technology (screen readers) sees it: an editable multi-line text
// with its caret, selection, characters and their places on screen.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace fendrel {

// Registered with Qt once; gives the view's accessible interface.
QAccessibleInterface* MemoAccessibleFactory(const QString& className, QObject* object);

}  // namespace fendrel
