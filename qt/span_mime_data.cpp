/*
 * Answers clipboard requests for a text span, as text/plain and nothing else, encoding it anew
 * each time.
 */
#include "qt/span_mime_data.h"

namespace fendrel {
namespace {

const QString kPlainText = QStringLiteral("text/plain");

}  // namespace

QByteArray Utf8Of(const TTextSpan& span) {
  // The array starts uninitialised and is sized in advance, so both calls need the same line break
  // for the length to fit.
  QByteArray bytes(static_cast<qsizetype>(span.Utf8Length("\n")), Qt::Uninitialized);
  span.WriteUtf8(bytes.data(), "\n");
  return bytes;
}

bool TSpanMimeData::hasFormat(const QString& mimeType) const {
  return mimeType == kPlainText;
}

QStringList TSpanMimeData::formats() const {
  return {kPlainText};
}

QVariant TSpanMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
  if (mimeType != kPlainText) return {};
  const QByteArray bytes = forgotten_ ? QByteArray() : Utf8Of(span_);
  if (type.id() == QMetaType::QString) return QString::fromUtf8(bytes);
  return bytes;
}

}  // namespace fendrel
