#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "ties.h"

namespace lumvik::detail {

// The part of a 64-byte window that joined lines take as it stands: words,
// spaces, line feeds that join two lines and short tags, up to the first
// byte that the line join has to look at itself, less the blanks before it.
struct JoinedRun {
  std::size_t length = 0;
  // A bit for each byte of a tag.
  std::uint64_t markup = 0;
  // The whole window, and the text goes on the same way after it.
  bool whole = false;
};

inline std::uint64_t BitsBelow(std::size_t bit) {
  return bit >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bit) - 1;
}

inline bool IsWordByte(char c) { return static_cast<unsigned char>(c) > 0x20; }

struct Tags {
  std::uint64_t markup;
  std::uint64_t stops;
};

// Goes through the stops of a window in order: a '<' that opens no markup is
// text, and so is a short tag, as markup; the first other stop stays lowest
// in the stops given back. Of the window, the first known bytes are text;
// what a '<' needs to see beyond them makes it a stop.
Tags TagsBeforeStop(const char* window, std::size_t known, std::uint64_t stops,
                    bool markup);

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
  if (stops != 0) {
    const Tags tags = TagsBeforeStop(window, known, stops, markup);
    run.markup = tags.markup;
    stops = tags.stops;
  }
  const auto stop = static_cast<std::size_t>(std::countr_zero(stops));
  // Blanks at the end of the run wait for what comes after them.
  run.whole = stop == 64 && (wordAfter || (bits.spaces >> 63) == 0);
  const std::uint64_t content = ~bits.spaces & BitsBelow(stop);
  run.length =
      run.whole ? 64 : 64 - static_cast<std::size_t>(std::countl_zero(content));
  run.markup &= BitsBelow(run.length);
  return run;
}

}  // namespace lumvik::detail
