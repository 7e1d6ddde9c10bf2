#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "utf8.h"

namespace lumvik::detail {

// Which bytes of a 64-byte chunk are spaces and which have the high bit set,
// one bit per byte, bit i for byte i.
struct ChunkBits {
  std::uint64_t spaces = 0;
  std::uint64_t high = 0;
};

inline ChunkBits Classify(const char* chunk) {
  ChunkBits bits;
#if defined(__SSE2__) && !defined(LUMVIK_PORTABLE_CLASSIFY)
  const __m128i space = _mm_set1_epi8(' ');
  for (int block = 0; block < 4; ++block) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * block));
    const auto spaces =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, space)));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
    bits.spaces |= std::uint64_t{spaces} << (16 * block);
    bits.high |= std::uint64_t{high} << (16 * block);
  }
#else
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kLow7 = kOnes * 0x7F;
  constexpr std::uint64_t kHigh = kOnes * 0x80;
  // Gathers the top bit of every byte into the top byte, byte i to bit i.
  constexpr std::uint64_t kGather = 0x0102040810204080;
  for (int block = 0; block < 8; ++block) {
    std::uint64_t bytes;
    std::memcpy(&bytes, chunk + 8 * block, 8);
    if constexpr (std::endian::native == std::endian::big)
      bytes = __builtin_bswap64(bytes);
    // 0x80 exactly in the bytes that hold a space.
    const std::uint64_t x = bytes ^ (kOnes * ' ');
    const std::uint64_t spaces = ~(((x & kLow7) + kLow7) | x | kLow7);
    bits.spaces |= (((spaces >> 7) * kGather) >> 56) << (8 * block);
    bits.high |= ((((bytes & kHigh) >> 7) * kGather) >> 56) << (8 * block);
  }
#endif
  return bits;
}

// The spaces of a chunk that directly follow a one-character word, one bit
// per byte. previous holds the bits of the chunk before, or a space just
// before the text for the first chunk. Decides without a branch per word;
// only a short word of non-ASCII bytes is looked at byte by byte.
inline std::uint64_t TiedSpaces(const ChunkBits& bits,
                                const ChunkBits& previous,
                                std::string_view text, std::size_t base) {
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
  std::uint64_t ties = s & ~s1 & s2;
  // A word of two to four bytes, every one of them non-ASCII (so none a
  // space), may be one character.
  const std::uint64_t two = s3 & h2;
  const std::uint64_t three = s4 & h3 & h2;
  const std::uint64_t four = s5 & h4 & h3 & h2;
  for (std::uint64_t maybe = s & h1 & (two | three | four); maybe != 0;
       maybe &= maybe - 1) {
    const int bit = std::countr_zero(maybe);
    const std::size_t space = base + static_cast<std::size_t>(bit);
    const int length = (s3 >> bit) & 1 ? 2 : (s4 >> bit) & 1 ? 3 : 4;
    if (IsOneCharacter(text.substr(space - length, length)))
      ties |= std::uint64_t{1} << bit;
  }
  return ties;
}

}  // namespace lumvik::detail
