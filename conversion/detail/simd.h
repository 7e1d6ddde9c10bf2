// The one place that knows the machine's vector instructions. The scans
// look at 16 or 64 bytes at a time and get a mask with bit i for byte i.
// With SSE2 the bytes are compared 16 at a time; without it, or with
// LUMVIK_PORTABLE_CLASSIFY, eight at a time in plain 64-bit words.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__) && !defined(LUMVIK_PORTABLE_CLASSIFY)
#define LUMVIK_SSE2 1
#include <emmintrin.h>
#endif

// The mask work of the blocks, built twice on x86-64: for processors with
// AVX2 and BMI2 (shifts of three operands, and-not, bit counts) and for the
// rest, the one picked at load time; built once where a test takes one
// instruction set alone.
#if defined(__x86_64__) && !defined(LUMVIK_PORTABLE_CLASSIFY) && \
    !defined(LUMVIK_FORCE_SSE2)
#define LUMVIK_MASK_WORK [[gnu::target_clones("arch=x86-64-v3", "default")]]
#else
#define LUMVIK_MASK_WORK
#endif

namespace lumvik::detail::simd {

// Each test is a few instructions, inlined into the scans that use it.

#if defined(LUMVIK_SSE2)

// The lanes of a block, each written out: a loop over an array of vectors
// would keep them in memory.
template <std::size_t kBytes>
using Lanes = std::make_index_sequence<kBytes / 16>;

// Which bytes of a block matched, a lane per byte until Bits gathers them.
template <std::size_t kBytes>
class Matches {
 public:
  [[gnu::always_inline]] Matches operator|(const Matches& other) const {
    return Combine(other, Lanes<kBytes>(),
                   [](__m128i a, __m128i b) { return _mm_or_si128(a, b); });
  }
  [[gnu::always_inline]] Matches operator&(const Matches& other) const {
    return Combine(other, Lanes<kBytes>(),
                   [](__m128i a, __m128i b) { return _mm_and_si128(a, b); });
  }
  [[gnu::always_inline]] Matches operator~() const {
    return Combine(*this, Lanes<kBytes>(), [](__m128i a, __m128i) {
      return _mm_xor_si128(a, _mm_set1_epi8(-1));
    });
  }
  [[gnu::always_inline]] std::uint64_t Bits() const {
    return Gather(Lanes<kBytes>());
  }

  __m128i lanes[kBytes / 16];

 private:
  template <std::size_t... kLane, class Op>
  [[gnu::always_inline]] Matches Combine(const Matches& other,
                                         std::index_sequence<kLane...>,
                                         Op op) const {
    return {{op(lanes[kLane], other.lanes[kLane])...}};
  }
  template <std::size_t... kLane>
  [[gnu::always_inline]] std::uint64_t Gather(
      std::index_sequence<kLane...>) const {
    return (
        (std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(lanes[kLane]))}
         << (16 * kLane)) |
        ...);
  }
};

// 16 or 64 bytes of text, compared with one value at a time.
template <std::size_t kBytes>
class Block {
 public:
  [[gnu::always_inline]] explicit Block(const char* bytes)
      : Block(bytes, Lanes<kBytes>()) {}
  [[gnu::always_inline]] Matches<kBytes> Equal(char c) const {
    const __m128i value = _mm_set1_epi8(c);
    return Each(Lanes<kBytes>(),
                [&](__m128i lane) { return _mm_cmpeq_epi8(lane, value); });
  }
  // The bytes up to c, as unsigned values.
  [[gnu::always_inline]] Matches<kBytes> AtMost(char c) const {
    const __m128i value = _mm_set1_epi8(c);
    return Each(Lanes<kBytes>(), [&](__m128i lane) {
      return _mm_cmpeq_epi8(_mm_max_epu8(lane, value), value);
    });
  }
  // The bytes from c on, as unsigned values.
  [[gnu::always_inline]] Matches<kBytes> AtLeast(char c) const {
    const __m128i value = _mm_set1_epi8(c);
    return Each(Lanes<kBytes>(), [&](__m128i lane) {
      return _mm_cmpeq_epi8(_mm_max_epu8(lane, value), lane);
    });
  }
  // The bytes from low to high, as unsigned values.
  [[gnu::always_inline]] Matches<kBytes> Between(char low, char high) const {
    const __m128i from = _mm_set1_epi8(low);
    const __m128i span = _mm_set1_epi8(static_cast<char>(high - low));
    return Each(Lanes<kBytes>(), [&](__m128i lane) {
      const __m128i above = _mm_sub_epi8(lane, from);
      return _mm_cmpeq_epi8(_mm_min_epu8(above, span), above);
    });
  }
  // The bytes below c as signed values: those up to c and those from 0x80.
  [[gnu::always_inline]] Matches<kBytes> SignedBelow(char c) const {
    const __m128i value = _mm_set1_epi8(c);
    return Each(Lanes<kBytes>(),
                [&](__m128i lane) { return _mm_cmplt_epi8(lane, value); });
  }
  // The bytes above c as signed values, up to 0x7F.
  [[gnu::always_inline]] Matches<kBytes> SignedAbove(char c) const {
    const __m128i value = _mm_set1_epi8(c);
    return Each(Lanes<kBytes>(),
                [&](__m128i lane) { return _mm_cmpgt_epi8(lane, value); });
  }
  // The bytes that equal value in the bits of mask.
  [[gnu::always_inline]] Matches<kBytes> Masked(char mask, char value) const {
    const __m128i bits = _mm_set1_epi8(mask);
    const __m128i wanted = _mm_set1_epi8(value);
    return Each(Lanes<kBytes>(), [&](__m128i lane) {
      return _mm_cmpeq_epi8(_mm_and_si128(lane, bits), wanted);
    });
  }
  // The bytes with the bits of bits set as well.
  [[gnu::always_inline]] Block With(char bits) const {
    const __m128i value = _mm_set1_epi8(bits);
    Block with = *this;
    for (__m128i& lane : with.lanes_) lane = _mm_or_si128(lane, value);
    return with;
  }
  // The bytes with the high bit set: those of a multi-byte character.
  [[gnu::always_inline]] std::uint64_t High() const {
    return Each(Lanes<kBytes>(), [](__m128i lane) { return lane; }).Bits();
  }
  // Writes the bytes to to, each byte was as now.
  [[gnu::always_inline]] void StoreReplacing(char* to, char was,
                                             char now) const {
    const Matches<kBytes> matches = Equal(was);
    const __m128i change = _mm_set1_epi8(static_cast<char>(was ^ now));
    Store(to, Lanes<kBytes>(), [&](std::size_t lane) {
      return _mm_xor_si128(lanes_[lane],
                           _mm_and_si128(matches.lanes[lane], change));
    });
  }
  // The same for the bytes that are was or orWas.
  [[gnu::always_inline]] void StoreReplacing(char* to, char was, char orWas,
                                             char now) const {
    const Matches<kBytes> matches = Equal(was) | Equal(orWas);
    const __m128i value = _mm_set1_epi8(now);
    Store(to, Lanes<kBytes>(), [&](std::size_t lane) {
      const __m128i match = matches.lanes[lane];
      return _mm_or_si128(_mm_andnot_si128(match, lanes_[lane]),
                          _mm_and_si128(match, value));
    });
  }

 private:
  template <std::size_t... kLane>
  [[gnu::always_inline]] Block(const char* bytes, std::index_sequence<kLane...>)
      : lanes_{_mm_loadu_si128(
            reinterpret_cast<const __m128i*>(bytes + 16 * kLane))...} {}
  template <std::size_t... kLane, class Op>
  [[gnu::always_inline]] Matches<kBytes> Each(std::index_sequence<kLane...>,
                                              Op op) const {
    return {{op(lanes_[kLane])...}};
  }
  template <std::size_t... kLane, class Op>
  [[gnu::always_inline]] static void Store(char* to,
                                           std::index_sequence<kLane...>,
                                           Op op) {
    (_mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * kLane), op(kLane)),
     ...);
  }

  __m128i lanes_[kBytes / 16];
};

#else

// Which bytes of a block matched, already as bits.
template <std::size_t kBytes>
class Matches {
 public:
  [[gnu::always_inline]] Matches operator|(const Matches& other) const {
    return {bits | other.bits};
  }
  [[gnu::always_inline]] Matches operator&(const Matches& other) const {
    return {bits & other.bits};
  }
  [[gnu::always_inline]] Matches operator~() const { return {~bits}; }
  [[gnu::always_inline]] std::uint64_t Bits() const { return bits; }

  std::uint64_t bits;
};

// 16 or 64 bytes of text in 64-bit words, byte i of a word in its i-th
// lowest byte; each test sets the high bit of the bytes that pass it.
template <std::size_t kBytes>
class Block {
 public:
  [[gnu::always_inline]] explicit Block(const char* bytes) {
    for (std::size_t i = 0; i < kWords; ++i) {
      std::memcpy(&words_[i], bytes + 8 * i, 8);
      if constexpr (std::endian::native == std::endian::big)
        words_[i] = __builtin_bswap64(words_[i]);
    }
  }
  [[gnu::always_inline]] Matches<kBytes> Equal(char c) const {
    return Each([c](std::uint64_t word) { return EqualIn(word, c); });
  }
  // The bytes up to c, for c below 0x80.
  [[gnu::always_inline]] Matches<kBytes> AtMost(char c) const {
    const std::uint64_t add = kOnes * (0x7F - static_cast<unsigned char>(c));
    return Each([add](std::uint64_t word) {
      return ~(((word & kLow7) + add) | word) & kHigh;
    });
  }
  [[gnu::always_inline]] Matches<kBytes> AtLeast(char c) const {
    return ~AtMost(static_cast<char>(c - 1));
  }
  // The bytes from low to high, both below 0x80.
  [[gnu::always_inline]] Matches<kBytes> Between(char low, char high) const {
    return AtMost(high) & ~AtMost(static_cast<char>(low - 1));
  }
  // For c from 1 to 0x80.
  [[gnu::always_inline]] Matches<kBytes> SignedBelow(char c) const {
    return AtMost(static_cast<char>(c - 1)) |
           Each([](std::uint64_t word) { return word & kHigh; });
  }
  // For c up to 0x7E.
  [[gnu::always_inline]] Matches<kBytes> SignedAbove(char c) const {
    return AtLeast(static_cast<char>(c + 1)) &
           ~Each([](std::uint64_t word) { return word & kHigh; });
  }
  [[gnu::always_inline]] Matches<kBytes> Masked(char mask, char value) const {
    Block masked = *this;
    for (std::uint64_t& word : masked.words_)
      word &= kOnes * static_cast<unsigned char>(mask);
    return masked.Equal(value);
  }
  [[gnu::always_inline]] Block With(char bits) const {
    Block with = *this;
    for (std::uint64_t& word : with.words_)
      word |= kOnes * static_cast<unsigned char>(bits);
    return with;
  }
  [[gnu::always_inline]] std::uint64_t High() const {
    return Each([](std::uint64_t word) { return word & kHigh; }).Bits();
  }
  [[gnu::always_inline]] void StoreReplacing(char* to, char was,
                                             char now) const {
    const std::uint64_t change = kOnes * static_cast<unsigned char>(was ^ now);
    for (std::size_t i = 0; i < kWords; ++i) {
      // Each matching byte all ones, the others zero.
      const std::uint64_t spread = (EqualIn(words_[i], was) >> 7) * 0xFF;
      std::uint64_t word = words_[i] ^ (spread & change);
      if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
      std::memcpy(to + 8 * i, &word, 8);
    }
  }
  [[gnu::always_inline]] void StoreReplacing(char* to, char was, char orWas,
                                             char now) const {
    const std::uint64_t value = kOnes * static_cast<unsigned char>(now);
    for (std::size_t i = 0; i < kWords; ++i) {
      const std::uint64_t spread =
          ((EqualIn(words_[i], was) | EqualIn(words_[i], orWas)) >> 7) * 0xFF;
      std::uint64_t word = (words_[i] & ~spread) | (value & spread);
      if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
      std::memcpy(to + 8 * i, &word, 8);
    }
  }

 private:
  static constexpr std::size_t kWords = kBytes / 8;
  static constexpr std::uint64_t kOnes = 0x0101010101010101;
  static constexpr std::uint64_t kLow7 = kOnes * 0x7F;
  static constexpr std::uint64_t kHigh = kOnes * 0x80;

  // The high bit of each byte of word that equals c.
  [[gnu::always_inline]] static std::uint64_t EqualIn(std::uint64_t word,
                                                      char c) {
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
    return ~(((x & kLow7) + kLow7) | x | kLow7);
  }

  // Gathers the high bit of each byte of each word, byte i to bit i.
  template <class Op>
  [[gnu::always_inline]] Matches<kBytes> Each(Op op) const {
    constexpr std::uint64_t kGather = 0x0102040810204080;
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kWords; ++i)
      bits |= (((op(words_[i]) >> 7) * kGather) >> 56) << (8 * i);
    return {bits};
  }

  std::uint64_t words_[kWords];
};

#endif

// Copies kBytes bytes, each byte was written as now.
template <std::size_t kBytes>
[[gnu::always_inline]] inline void CopyReplacing(char* to, const char* from,
                                                 char was, char now) {
  Block<kBytes>(from).StoreReplacing(to, was, now);
}

// The same for the bytes that are was or orWas.
template <std::size_t kBytes>
[[gnu::always_inline]] inline void CopyReplacing(char* to, const char* from,
                                                 char was, char orWas,
                                                 char now) {
  Block<kBytes>(from).StoreReplacing(to, was, orWas, now);
}

}  // namespace lumvik::detail::simd
