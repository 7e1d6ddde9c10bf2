/*
 * Builds each message as one line, escaping the name but not the reason, and hands it to standard
 * error in one call.
 */
#include "report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lumvik::filter {

const char* Reason(int error) {
  return error == ENOMEM ? "out of memory" : std::strerror(error);
}

std::string ShownName(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    // Unsigned, so that the bytes of UTF-8 letters, from 0x80 up, are not negative and taken for
    // control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      shown += "\\\\";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      // Room for a backslash, three digits and the NUL: 0x1B becomes \033.
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", byte);
      shown += octal;
    } else {
      shown += c;
    }
  }
  return shown;
}

void ReportError(std::string_view name, std::string_view reason) {
  const std::string line =
      "lumvik-convert: " + ShownName(name) + ": " + std::string(reason) + "\n";
  std::fputs(line.c_str(), stderr);
}

void ReportError(std::string_view name, int error) {
  ReportError(name, Reason(error));
}

}  // namespace lumvik::filter
