// The one place where text crosses between Qt's byte arrays and the UTF-8
// strings of the conversion. Bytes cross as they are, valid UTF-8 or not.
#pragma once

#include <QByteArray>
#include <string_view>

// A view of the bytes, valid while the array lives unchanged.
std::string_view AsUtf8(const QByteArray& bytes);
QByteArray ToByteArray(std::string_view text);
