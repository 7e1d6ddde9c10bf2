#pragma once

#include <bit>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "simd.h"
#include "utf8.h"

namespace lumvik::detail {

// Which bytes of a 64-byte chunk are spaces, which have the high bit set,
// which are a one-byte dash ('-' or '|') and which a line feed, one bit per
// byte, bit i for byte i.
struct ChunkBits {
  std::uint64_t spaces = 0;
  std::uint64_t high = 0;
  std::uint64_t dashes = 0;
  std::uint64_t feeds = 0;
};

// The bits of a chunk together with the bytes that the line join stops at:
// control codes (line feeds among them) and '<'.
struct WindowBits : ChunkBits {
  std::uint64_t stops = 0;
};

// Without feeds, the line feeds are not looked for; Bits is ChunkBits or
// WindowBits.
template <bool kFeeds = true, class Bits = ChunkBits>
[[gnu::always_inline]] inline Bits Classify(const char* chunk) {
  constexpr bool kStops = std::is_same_v<Bits, WindowBits>;
  Bits bits;
  const simd::Block<64> block(chunk);
  const simd::Matches spaces = block.Equal(' ');
  bits.high = block.High();
  bits.dashes = (block.Equal('-') | block.Equal('|')).Bits();
  if constexpr (kStops) {
    // Spaces and line feeds together, told apart by the stops below.
    bits.stops = (block.AtMost('\x1F') | block.Equal('<')).Bits();
    bits.spaces = (spaces | block.Equal('\n')).Bits();
    bits.feeds = bits.spaces & bits.stops;
    bits.spaces &= ~bits.stops;
  } else {
    bits.spaces = spaces.Bits();
    if constexpr (kFeeds) bits.feeds = block.Equal('\n').Bits();
  }
  return bits;
}

// True for the dashes and bars that a browser may break a line after.
inline bool IsDash(std::string_view character) {
  if (character.size() == 1) return character[0] == '-' || character[0] == '|';
  if (character.size() != 3 || character[0] != '\xE2') return false;
  if (character[1] == '\x80')
    return character[2] >= '\x90' && character[2] <= '\x95';
  return character[1] == '\x88' && character[2] == '\x92';
}

// The tied spaces of one chunk: those of its own, and those of the chunk
// before that a dash in this chunk ties (a dash ties the space before it).
struct ChunkTies {
  std::uint64_t own = 0;
  std::uint64_t before = 0;
};

// Decides without a branch per word; only a short word of non-ASCII bytes is
// looked at byte by byte. previous holds the bits of the chunk before (whose
// bytes stand before chunk), or a space just before the text for the first.
[[gnu::always_inline]] inline ChunkTies TiedSpaces(const ChunkBits& bits,
                                                   const ChunkBits& previous,
                                                   const char* chunk) {
  // Bit i of back(n): byte i - n, reaching into the chunk before.
  const auto back = [](std::uint64_t now, std::uint64_t before, int n) {
    return (now << n) | (before >> (64 - n));
  };
  const std::uint64_t s = bits.spaces;
  const std::uint64_t s1 = back(s, previous.spaces, 1);
  const std::uint64_t s2 = back(s, previous.spaces, 2);
  const std::uint64_t s3 = back(s, previous.spaces, 3);
  const std::uint64_t s4 = back(s, previous.spaces, 4);
  const std::uint64_t s5 = back(s, previous.spaces, 5);
  const std::uint64_t h1 = back(bits.high, previous.high, 1);
  const std::uint64_t h2 = back(bits.high, previous.high, 2);
  const std::uint64_t h3 = back(bits.high, previous.high, 3);
  const std::uint64_t h4 = back(bits.high, previous.high, 4);
  const std::uint64_t d1 = back(bits.dashes, previous.dashes, 1);
  // A one-byte word ties the space after it, a one-byte dash the one before.
  const std::uint64_t word = s & ~s1 & s2;
  const std::uint64_t dash = word & d1;
  ChunkTies ties{(word & ~d1) | (dash >> 2), dash << 62};
  // A word of two to four bytes, every one of them non-ASCII (so none a
  // space), may be one character.
  const std::uint64_t two = s3 & h2;
  const std::uint64_t three = s4 & h3 & h2;
  const std::uint64_t four = s5 & h4 & h3 & h2;
  for (std::uint64_t maybe = s & h1 & (two | three | four); maybe != 0;
       maybe &= maybe - 1) {
    const int bit = std::countr_zero(maybe);
    const int length = (s3 >> bit) & 1 ? 2 : (s4 >> bit) & 1 ? 3 : 4;
    const std::string_view character(chunk + bit - length, length);
    if (!IsOneCharacter(character)) continue;
    if (!IsDash(character)) {
      ties.own |= std::uint64_t{1} << bit;
    } else if (const int space = bit - length - 1; space >= 0) {
      ties.own |= std::uint64_t{1} << space;
    } else {
      ties.before |= std::uint64_t{1} << (64 + space);
    }
  }
  return ties;
}

}  // namespace lumvik::detail
