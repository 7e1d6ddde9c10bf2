// Messages on standard error, each naming the file it is about, as
// "lumvik-convert: FILE: reason".
#pragma once

#include <string>
#include <string_view>

namespace lumvik::filter {

// What messages call the standard streams.
inline constexpr std::string_view kStandardInput = "standard input";
inline constexpr std::string_view kStandardOutput = "standard output";

// The system's reason for an errno value; running out of memory says so.
const char* Reason(int error);

// A name as a message shows it: control characters, which could start a
// new line or steer the terminal, escaped as C writes them, and so is a
// backslash.
std::string ShownName(std::string_view name);

void ReportError(std::string_view name, std::string_view reason);
void ReportError(std::string_view name, int error);

}  // namespace lumvik::filter
