// Character references: "&name;", "&#digits;" and "&#xhex;".
#pragma once

#include <cstddef>
#include <string_view>

#include "named_references.h"

namespace lumvik::detail {

// From the '&' to the ';' of the longest name.
inline constexpr std::size_t kLongestReference = kLongestReferenceName + 2;

struct Reference {
  enum class Kind {
    kNone,
    kReference,
    // The bytes end before they show which.
    kMore,
  };
  Kind kind;
  std::size_t length = 0;
  char32_t code = 0;
};

// What the bytes from their '&' on are: a reference of a name that a
// browser knows or of a number, ending in ';' within kLongestReference.
Reference ReferenceAt(std::string_view bytes);

}  // namespace lumvik::detail
