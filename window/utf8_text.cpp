#include "utf8_text.h"

#include <QUtf8StringView>

std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray Latin1ToUtf8(const QByteArray& latin1) {
  return QString::fromLatin1(latin1).toUtf8();
}

QByteArray UnlabelledToUtf8(const QByteArray& bytes) {
  if (QUtf8StringView(bytes).isValidUtf8()) return bytes;
  return Latin1ToUtf8(bytes);
}
