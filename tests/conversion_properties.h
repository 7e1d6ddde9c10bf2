// Properties that every conversion keeps, shared by the generated-text tests
// and the fuzzer.
#pragma once

#include <string>
#include <string_view>

namespace lumvik::testing {

// The first property that converting the text breaks, or empty when none.
std::string BrokenProperty(std::string_view text);

}  // namespace lumvik::testing
