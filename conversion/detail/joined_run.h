#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "markup.h"
#include "ties.h"

namespace lumvik::detail {

// The part of a 64-byte window that joined lines take as it stands: words,
// spaces, line feeds that join two lines and short tags, up to the first
// byte that the line join has to look at itself, less the blanks before it.
struct JoinedRun {
  std::size_t length = 0;
  // A bit for each byte of a tag.
  std::uint64_t markup = 0;
  // The text goes on the same way after the run, from the next window.
  bool goesOn = false;
};

inline std::uint64_t BitsBelow(std::size_t bit) {
  return bit >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bit) - 1;
}

inline bool IsWordByte(char c) { return static_cast<unsigned char>(c) > 0x20; }

struct Tags {
  std::uint64_t markup;
  std::uint64_t stops;
  // The first stop is a '<' that the next window, starting there, can read.
  bool later;
};

// What a '<' is, as far as a window tells, when it opens no short tag.
inline constexpr std::size_t kTagIsText = 0;
inline constexpr std::size_t kTagStops = 1;
inline constexpr std::size_t kTagLater = 2;

// The end of the tag at window[open], when it is a short one: no attribute
// values, no control codes, closed within the window, and no raw element's
// start tag. Otherwise whether the '<' is text, for the line join to read
// (kTagStops), or for the next window, as it reaches past this one.
inline std::size_t TagEnd(const char* window, std::size_t known,
                          std::size_t open) {
  const std::size_t beyond = known > 64 ? kTagLater : kTagStops;
  if (open + 1 >= known) return kTagStops;
  std::size_t at = open + 1;
  if (window[at] == '/') {
    if (++at >= std::min(known, std::size_t{64})) return beyond;
  } else if (window[at] == '!' || window[at] == '?') {
    return kTagStops;
  }
  if (!IsLetter(window[at])) return kTagIsText;
  for (++at; at < 64; ++at) {
    const char c = window[at];
    if (c == '>') break;
    if (c == '=' || static_cast<unsigned char>(c) < 0x20) return kTagStops;
  }
  if (at >= 64) return beyond;
  const std::string_view tag(window + open, at + 1 - open);
  if (RawElementOf(tag) != nullptr) return kTagStops;
  return at + 1;
}

// Goes through the stops of a window in order: a '<' that opens no markup is
// text, and so is a short tag, as markup; the first other stop stays lowest
// in the stops given back. Of the window, the first known bytes are text;
// what a '<' needs to see beyond them makes it a stop.
inline Tags TagsBeforeStop(const char* window, std::size_t known,
                           std::uint64_t stops, bool markup) {
  Tags tags{0, stops, false};
  for (std::uint64_t left = stops; left != 0; left &= left - 1) {
    const auto open = static_cast<std::size_t>(std::countr_zero(left));
    if (window[open] != '<') break;
    tags.stops &= ~(std::uint64_t{1} << open);
    if (!markup || ((tags.markup >> open) & 1) != 0) continue;
    const std::size_t end = TagEnd(window, known, open);
    if (end == kTagIsText) continue;
    if (end == kTagStops || end == kTagLater) {
      tags.stops |= std::uint64_t{1} << open;
      tags.later = end == kTagLater && open > 0;
      break;
    }
    tags.markup |= BitsBelow(end) & ~BitsBelow(open);
  }
  return tags;
}

// The run of a window within a line that has content and holds no blanks.
// The first known bytes of the window are text, 65 at most; after them come
// control codes up to the window's end. With markup, tags count.
[[gnu::always_inline]] inline JoinedRun JoinedRunAt(const char* window,
                                                    std::size_t known,
                                                    bool wordBefore,
                                                    const WindowBits& bits,
                                                    bool markup) {
  const bool wordAfter = known > 64 && IsWordByte(window[64]);
  // A line feed between two word bytes is the space that joins two lines.
  const std::uint64_t words = ~(bits.spaces | bits.stops);
  const std::uint64_t joins = bits.feeds &
                              ((words << 1) | std::uint64_t{wordBefore}) &
                              ((words >> 1) | (std::uint64_t{wordAfter} << 63));
  std::uint64_t stops = bits.stops & ~joins;
  JoinedRun run;
  bool later = false;
  if (stops != 0) {
    const Tags tags = TagsBeforeStop(window, known, stops, markup);
    run.markup = tags.markup;
    stops = tags.stops;
    later = tags.later;
  }
  const auto stop = static_cast<std::size_t>(std::countr_zero(stops));
  // Blanks at the end of the run wait for what comes after them, unless
  // that is a '<', which is content whatever it opens.
  const bool whole = stop == 64 && (wordAfter || (bits.spaces >> 63) == 0);
  run.goesOn = whole || later;
  const std::uint64_t content = ~bits.spaces & BitsBelow(stop);
  run.length = whole ? 64
               : later
                   ? stop
                   : 64 - static_cast<std::size_t>(std::countl_zero(content));
  run.markup &= BitsBelow(run.length);
  return run;
}

}  // namespace lumvik::detail
