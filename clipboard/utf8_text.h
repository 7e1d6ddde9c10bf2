// The one place where text crosses between Qt's byte arrays and the UTF-8
// strings of the conversion. Bytes cross as they are, valid UTF-8 or not.
#pragma once

#include <QByteArray>
#include <string_view>

// A view of the bytes, valid while the array lives unchanged.
std::string_view AsUtf8(const QByteArray& bytes);
void AppendUtf8(QByteArray& bytes, std::string_view text);

// Clipboard bytes in Latin-1 (the X11 STRING type) as UTF-8.
QByteArray Latin1ToUtf8(const QByteArray& latin1);
// Bytes of a text that names no charset: UTF-8 when they are valid UTF-8,
// else taken as Latin-1.
QByteArray UnlabelledToUtf8(const QByteArray& bytes);
