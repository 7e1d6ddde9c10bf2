#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "simd.h"
#include "ties.h"

namespace lumvik::detail {

inline bool IsWordByte(char c) { return static_cast<unsigned char>(c) > 0x20; }

// The part of a 64-byte window that goes into the text to tie as it stands:
// bytes of words, single spaces between them and line feeds between two
// words, up to the first byte that the line joiner has to look at itself,
// less the spaces before it.
struct TextRun {
  std::size_t length = 0;
  // The text goes on the same way after the run, from the next window.
  bool goesOn = false;
  // The window's bits as the text to tie takes them, good below length.
  ChunkBits bits;
};

// The first known bytes of the window are text, 65 at most; after them come
// control codes up to the window's end. With markup, '<' and '&' stop it.
[[gnu::always_inline]] inline TextRun TextRunAt(const char* window,
                                                std::size_t known,
                                                bool wordBefore, bool markup) {
  const simd::Block<64> block(window);
  const simd::Matches<64> leads = block.Equal('\xC2');
  // Bytes that the line joiner looks at itself: control codes, markup and
  // references, the lead byte of a no-break space (and of the few other
  // characters that share it).
  simd::Matches<64> special = block.AtMost('\x1F') | leads;
  if (markup) special = special | block.Equal('<') | block.Equal('&');
  std::uint64_t stops = special.Bits();
  // Spaces and line feeds together, told apart by the stops.
  const std::uint64_t blanks = (block.Equal(' ') | block.Equal('\n')).Bits();
  const std::uint64_t feeds = blanks & stops;
  const std::uint64_t spaces = blanks & ~stops;
  const char next = known > 64 ? window[64] : '\0';
  stops |= spaces & ((spaces >> 1) | (std::uint64_t{next == ' '} << 63));
  const bool wordAfter = IsWordByte(next) && next != '\xC2' &&
                         !(markup && (next == '<' || next == '&'));
  // A line feed between two word bytes stands between two words.
  const std::uint64_t words = ~(spaces | stops);
  const std::uint64_t joins = feeds &
                              ((words << 1) | std::uint64_t{wordBefore}) &
                              ((words >> 1) | (std::uint64_t{wordAfter} << 63));
  stops &= ~joins;
  TextRun run;
  run.bits.separators = spaces | joins;
  run.bits.gaps = run.bits.separators;
  run.bits.high = block.High();
  run.bits.marks = MarksIn(block, leads, run.bits.high);
  const auto stop = static_cast<std::size_t>(std::countr_zero(stops));
  run.goesOn = stop == 64 && (wordAfter || ((spaces | joins) >> 63) == 0);
  // The run ends at a word byte: what stands after it is for the next.
  const std::uint64_t content = ~(spaces | joins) & BitsBelow(stop);
  run.length = run.goesOn
                   ? 64
                   : 64 - static_cast<std::size_t>(std::countl_zero(content));
  return run;
}

}  // namespace lumvik::detail
