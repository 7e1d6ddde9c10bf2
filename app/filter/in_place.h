// A file converted in place.
#pragma once

#include <string>

#include "conversion.h"

namespace lumvik::filter {

// Converts the named file and, when that changes it, replaces it through a
// new file in its folder (a symbolic link is followed, and stays). Nothing
// is replaced on any error, which is named; false then.
bool ConvertInPlace(const std::string& name, const Options& options);

}  // namespace lumvik::filter
