// Properties that every conversion keeps, shared by the generated-text tests
// and the fuzzer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumvik::testing {

// The first property that converting the text breaks, or empty when none.
// The text is also fed in blocks that end at the given offsets, and in parts
// on threads, after the text up to the first offset.
std::string BrokenProperty(std::string_view text,
                           const std::vector<std::size_t>& splits = {});

// Only whether the text fed in blocks that end at the given offsets gives
// the same as the whole: the property that depends on where they are.
std::string BrokenInBlocks(std::string_view text,
                           const std::vector<std::size_t>& splits);

}  // namespace lumvik::testing
