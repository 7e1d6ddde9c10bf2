// The classes 16 bytes at a time with SSE2, the floor of every x86-64.
#include <emmintrin.h>

#include "block_classes.h"

namespace lumvik::detail {

namespace {

// The bytes from low to high, as unsigned values.
inline __m128i Between(__m128i v, char low, char high) {
  // The subtraction wraps, so one unsigned comparison covers both ends. For '0' to '9' the span is
  // 9: '5' gives 5, which the minimum leaves alone, while '/' gives 0xFF, which the minimum cuts
  // to 9, so it does not match.
  const __m128i above = _mm_sub_epi8(v, _mm_set1_epi8(low));
  const __m128i span = _mm_set1_epi8(static_cast<char>(high - low));
  return _mm_cmpeq_epi8(_mm_min_epu8(above, span), above);
}

inline std::uint64_t Bits(__m128i m, int lane) {
  // The 16 bits of a lane are widened before the shift, which reaches 48 for lane 3.
  return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(m))}
         << (16 * lane);
}

// The bytes equal to any of chars.
template <std::size_t kCount>
inline __m128i AnyOf(__m128i v, const char (&chars)[kCount]) {
  __m128i any = _mm_setzero_si128();
  // kCount includes the zero that ends the string literal; going up to it would make zero bytes
  // match every set.
  for (std::size_t i = 0; i + 1 < kCount; ++i)
    any = _mm_or_si128(any, _mm_cmpeq_epi8(v, _mm_set1_epi8(chars[i])));
  return any;
}

// With markup or without, known when built: without, its masks stay empty.
template <bool kMarkup>
void Classify(const char* bytes, std::size_t count, BlockClasses* classes) {
  for (std::size_t block = 0; block < count; ++block) {
    BlockClasses c{};
    // Unrolled, each lane's masks go to their place with a constant shift.
#pragma GCC unroll 4
    for (int lane = 0; lane < 4; ++lane) {
      // The unaligned load lets bytes start at any address.
      const __m128i v = _mm_loadu_si128(
          reinterpret_cast<const __m128i*>(bytes + 64 * block + 16 * lane));
      const __m128i feed = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                        _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
      const __m128i gap = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                       _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
      const __m128i control = Between(v, '\0', '\x1F');
      const __m128i lead = _mm_cmpeq_epi8(v, _mm_set1_epi8('\xC2'));
      // andnot inverts its first operand, so this keeps the control codes that are neither tab nor
      // line break. The space in gap changes nothing, as 0x20 lies above the control range.
      __m128i stop = _mm_or_si128(
          _mm_andnot_si128(_mm_or_si128(feed, gap), control), lead);
      if constexpr (kMarkup) {
        stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
        c.less |= Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), lane);
        c.greater |= Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')), lane);
        c.quote |= Bits(AnyOf(v, "\"'"), lane);
        c.alnum |=
            Bits(_mm_or_si128(
                     Between(v, '0', '9'),
                     Between(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z')),
                 lane);
      }
      c.blank |= Bits(_mm_or_si128(gap, feed), lane);
      c.feed |= Bits(feed, lane);
      c.stop |= Bits(stop, lane);
      // movemask takes the top bit of each byte, which is set just from 0x80 up, so v needs no
      // comparison.
      c.high |= Bits(v, lane);
      c.leads |= Bits(
          _mm_or_si128(lead, _mm_cmpeq_epi8(v, _mm_set1_epi8('\xE2'))), lane);
      c.opening |= Bits(AnyOf(v, "([{\"'"), lane);
      const __m128i dashes = AnyOf(v, "-|");
      // The dashes are computed once and join the closing marks, as in the portable table.
      c.closing |= Bits(_mm_or_si128(AnyOf(v, ".,;:!?)]}"), dashes), lane);
      c.dashes |= Bits(dashes, lane);
    }
    classes[block] = c;
  }
}

}  // namespace

void ClassifyBlocksSse2(const char* bytes, std::size_t count, bool markup,
                        BlockClasses* classes) {
  // Markup is tested once per call, so the loops over the blocks carry no branch for it.
  if (markup) {
    Classify<true>(bytes, count, classes);
  } else {
    Classify<false>(bytes, count, classes);
  }
}

}  // namespace lumvik::detail
