#include "detail/joined_run.h"

#include <algorithm>

#include "detail/markup.h"

namespace lumvik::detail {

namespace {

// The end of a tag without attribute values or control codes that starts
// at window[open] and closes within the window (not a raw element's start
// tag); 0 when there is none, and the tag is left to the line join.
std::size_t ShortTag(const char* window, std::size_t open) {
  std::size_t at = open + 1;
  if (window[at] == '/') ++at;
  for (++at; at < 64; ++at) {
    const char c = window[at];
    if (c == '>') break;
    if (c == '=' || static_cast<unsigned char>(c) < 0x20) return 0;
  }
  if (at >= 64) return 0;
  const std::string_view tag(window + open, at + 1 - open);
  if (tag[1] != '/' && RawElementOf(tag) != nullptr) return 0;
  return at + 1;
}

}  // namespace

Tags TagsBeforeStop(const char* window, std::size_t known, std::uint64_t stops,
                    bool markup) {
  std::uint64_t tags = 0;
  for (std::uint64_t left = stops; left != 0; left &= left - 1) {
    const auto open = static_cast<std::size_t>(std::countr_zero(left));
    if (window[open] != '<') break;
    stops &= ~(std::uint64_t{1} << open);
    if (!markup || ((tags >> open) & 1) != 0) continue;
    // A '<' too near the window's end to tell is left to the line join.
    if (open + 1 >= known) {
      stops |= std::uint64_t{1} << open;
      break;
    }
    const char next = window[open + 1];
    const bool element =
        IsLetter(next) ||
        (next == '/' && (open + 2 >= std::min(known, std::size_t{64}) ||
                         IsLetter(window[open + 2])));
    if (!element && next != '!' && next != '?') continue;
    const std::size_t end = element ? ShortTag(window, open) : 0;
    if (end == 0) {
      stops |= std::uint64_t{1} << open;
      break;
    }
    tags |= BitsBelow(end) & ~BitsBelow(open);
  }
  return {tags, stops};
}

}  // namespace lumvik::detail
