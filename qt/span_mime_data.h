// A span of the view's text as clipboard data, written out only when a program asks for it:
// the primary selection of a million lines selected costs nothing until it is pasted. The
// memo says when its text is gone (Forget), and the data is empty from then on.
#pragma once

#include <QMimeData>
#include <QPointer>

#include "editor/text_span.h"

namespace fendrel {

class TSpanMimeData : public QMimeData {
 public:
  explicit TSpanMimeData(const TTextSpan& span) : span_(span) {}
  void Forget() { forgotten_ = true; }

  bool hasFormat(const QString& mimeType) const override;
  QStringList formats() const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  TTextSpan span_;
  bool forgotten_ = false;
};

// The text as UTF-8, written straight into the array the clipboard keeps.
QByteArray Utf8Of(const TTextSpan& span);

}  // namespace fendrel
