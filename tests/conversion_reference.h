// The conversion read straight from its rules, a piece at a time: slow, and
// obvious enough to check the fast code against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion.h"

namespace lumvik::testing {

// A piece of the text as a reader takes it, before any tie.
struct Piece {
  enum class Kind {
    // A character of the text, a character reference among them.
    kCharacter,
    // Blanks that a browser shows as one space: spaces and tabs within a
    // line, the space that joins two lines, a kept line break with the
    // blanks around it. Only these are ever replaced.
    kGap,
    // A no-break space, or a reference to white space: it ends a word.
    kBound,
    // A tag that the words and gaps run through.
    kInlineTag,
    // Markup that stands as a word of its own.
    kWordMarkup,
    // Markup that ends the run of text; a stretch too long to decide on.
    kBlockMarkup,
    // With kept lines, the blanks before the first line and after the last.
    kKept,
  };
  std::string bytes;
  Kind kind;
};

// The text joined into one line, or with its lines kept, as the conversion
// reads it.
std::vector<Piece> ReferenceJoin(std::string_view text, const Options& options);

std::string ReferenceConvert(std::string_view text, const Options& options);

// True when the text ends inside an element whose end tag never comes.
bool ReferenceEndsInElement(std::string_view text, bool markup);

}  // namespace lumvik::testing
