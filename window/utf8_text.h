// The one place where text crosses between Qt strings and the UTF-8 strings
// of the conversion.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

std::string ToUtf8(const QString& text);
QString FromUtf8(std::string_view text);

// Clipboard bytes in Latin-1 (the X11 STRING type) as UTF-8.
QByteArray Latin1ToUtf8(const QByteArray& latin1);
// Bytes of a text that names no charset: UTF-8 when they are valid UTF-8,
// else taken as Latin-1.
QByteArray UnlabelledToUtf8(const QByteArray& bytes);
