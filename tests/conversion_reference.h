// The conversion read straight from its rules, a byte at a time: slow, and
// obvious enough to check the fast code against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion.h"

namespace lumvik::testing {

// A piece of the text: one byte of text, or one whole piece of markup.
struct Piece {
  std::string bytes;
  bool markup = false;
};

// The text cut into pieces as the markup rules say.
std::vector<Piece> ReferencePieces(std::string_view text, bool markup);

// The joined text before any tie, one space between the lines.
std::vector<Piece> ReferenceJoin(std::string_view text, bool markup);

std::string ReferenceConvert(std::string_view text, const Options& options);

}  // namespace lumvik::testing
