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
// as they are when they are no 8-bit text at all (see IsUtf8Text), else
// taken as Latin-1.
QByteArray UnlabelledToUtf8(const QByteArray& bytes);

// False for bytes that the conversion would mangle, not being UTF-8 text
// that may hold stray bytes: text with a UTF-16 or UTF-32 byte-order mark,
// or with NUL bytes.
bool IsUtf8Text(const QByteArray& bytes);
