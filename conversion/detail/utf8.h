#pragma once

#include <string_view>

namespace lumvik::detail {

// True when the bytes are exactly one character: a single byte of any value,
// or one well-formed UTF-8 sequence of two to four bytes.
bool IsOneCharacter(std::string_view bytes);

}  // namespace lumvik::detail
