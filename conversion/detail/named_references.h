// The named character references that a browser knows.
#pragma once

#include <cstddef>
#include <string_view>

namespace lumvik::detail {

struct NamedReference {
  // Without the '&' and the ';'.
  std::string_view name;
  // What it stands for; the first code point of the two that a few stand for.
  char32_t code;
};

inline constexpr std::size_t kNamedReferenceCount = 2125;
inline constexpr std::size_t kLongestReferenceName = 31;

extern const NamedReference kNamedReferences[kNamedReferenceCount];

}  // namespace lumvik::detail
