/*
 * Passes bytes between Qt's arrays and standard strings unchecked, and converts Latin-1 to UTF-8.
 */
#include "utf8_text.h"

#include <QString>
#include <QUtf8StringView>

std::string_view AsUtf8(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

void AppendUtf8(QByteArray& bytes, std::string_view text) {
  bytes.append(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray Latin1ToUtf8(const QByteArray& latin1) {
  return QString::fromLatin1(latin1).toUtf8();
}

QByteArray UnlabelledToUtf8(const QByteArray& bytes) {
  // The byte E9 alone is not valid UTF-8, so it is read as Latin-1 and becomes C3 A9.
  if (QUtf8StringView(bytes).isValidUtf8()) return bytes;
  return Latin1ToUtf8(bytes);
}
