// The one place where text crosses between Qt strings and the UTF-8 strings
// of the conversion.
#pragma once

#include <QString>
#include <string>
#include <string_view>

std::string ToUtf8(const QString& text);
QString FromUtf8(std::string_view text);
