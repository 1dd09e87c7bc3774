// The model's UTF-16 text as Qt's, and back: both count UTF-16 code units.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace fendrel {

inline QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline std::u16string ToUtf16(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}

}  // namespace fendrel
