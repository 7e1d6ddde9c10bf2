// Files, or standard input, converted into standard output.
#pragma once

#include <string>
#include <vector>

#include "conversion.h"

namespace lumvik::filter {

// Converts the named inputs in order ("-" is standard input) and gives the
// exit status: 0, or 1 after any error, each named. Each input is opened
// only when it is read. One that is missing, unreadable, a folder or the
// output itself is named before anything is written, and nothing is; one
// that fails later is named and the others are still converted.
int ConvertToStandardOutput(const std::vector<std::string>& names,
                            const Options& options);

}  // namespace lumvik::filter
