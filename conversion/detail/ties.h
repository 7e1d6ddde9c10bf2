#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__) && !defined(LUMVIK_PORTABLE_CLASSIFY)
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i minus = _mm_set1_epi8('-');
  const __m128i bar = _mm_set1_epi8('|');
  const __m128i feed = _mm_set1_epi8('\n');
  const __m128i lastControl = _mm_set1_epi8(0x1F);
  const __m128i open = _mm_set1_epi8('<');
#pragma GCC unroll 4
  for (int block = 0; block < 4; ++block) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * block));
    const auto mask = [&](__m128i matches) {
      return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(matches))}
             << (16 * block);
    };
    bits.high |= mask(bytes);
    bits.dashes |= mask(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, minus), _mm_cmpeq_epi8(bytes, bar)));
    if constexpr (kStops) {
      // Spaces and line feeds together, told apart by the stops below.
      bits.spaces |= mask(_mm_or_si128(_mm_cmpeq_epi8(bytes, space),
                                       _mm_cmpeq_epi8(bytes, feed)));
      bits.stops |= mask(_mm_or_si128(
          _mm_cmpeq_epi8(_mm_max_epu8(bytes, lastControl), lastControl),
          _mm_cmpeq_epi8(bytes, open)));
    } else {
      bits.spaces |= mask(_mm_cmpeq_epi8(bytes, space));
      if constexpr (kFeeds) bits.feeds |= mask(_mm_cmpeq_epi8(bytes, feed));
    }
  }
  if constexpr (kStops) {
    bits.feeds = bits.spaces & bits.stops;
    bits.spaces &= ~bits.stops;
  }
#else
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kLow7 = kOnes * 0x7F;
  constexpr std::uint64_t kHigh = kOnes * 0x80;
  // Gathers the top bit of every byte into the top byte, byte i to bit i.
  constexpr std::uint64_t kGather = 0x0102040810204080;
  // 0x80 exactly in the bytes that equal c.
  const auto equal = [](std::uint64_t bytes, char c) {
    const std::uint64_t x = bytes ^ (kOnes * static_cast<unsigned char>(c));
    return ~(((x & kLow7) + kLow7) | x | kLow7);
  };
  const auto gather = [](std::uint64_t tops) {
    return (((tops >> 7) * kGather) >> 56);
  };
  for (int block = 0; block < 8; ++block) {
    std::uint64_t bytes;
    std::memcpy(&bytes, chunk + 8 * block, 8);
    if constexpr (std::endian::native == std::endian::big)
      bytes = __builtin_bswap64(bytes);
    bits.spaces |= gather(equal(bytes, ' ')) << (8 * block);
    bits.high |= gather(bytes & kHigh) << (8 * block);
    bits.dashes |= gather(equal(bytes, '-') | equal(bytes, '|')) << (8 * block);
    if constexpr (kFeeds)
      bits.feeds |= gather(equal(bytes, '\n')) << (8 * block);
    if constexpr (kStops) {
      // Below 0x20, the top three bits of the byte are clear.
      const std::uint64_t controls =
          ~(bytes | (bytes << 1) | (bytes << 2)) & kHigh;
      bits.stops |= gather(controls | equal(bytes, '<')) << (8 * block);
    }
  }
#endif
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
