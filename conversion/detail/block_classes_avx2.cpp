// The classes 32 bytes at a time with AVX2. Only these functions are built
// for it, and they are called only where the processor has it.
#include <immintrin.h>

#include "block_classes.h"

namespace lumvik::detail {

namespace {

// The bytes from low to high, as unsigned values.
[[gnu::target("avx2")]] inline __m256i Between(__m256i v, char low, char high) {
  const __m256i above = _mm256_sub_epi8(v, _mm256_set1_epi8(low));
  const __m256i span = _mm256_set1_epi8(static_cast<char>(high - low));
  return _mm256_cmpeq_epi8(_mm256_min_epu8(above, span), above);
}

[[gnu::target("avx2")]] inline std::uint64_t Bits(__m256i m, int lane) {
  return std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(m))}
         << (32 * lane);
}

// With markup or without, known when built: without, its masks stay empty.
template <bool kMarkup>
[[gnu::target("avx2")]] void Classify(const char* bytes, std::size_t count,
                                      BlockClasses* classes) {
  for (std::size_t block = 0; block < count; ++block) {
    BlockClasses c{};
    // Unrolled, each lane's masks go to their place with a constant shift.
#pragma GCC unroll 2
    for (int lane = 0; lane < 2; ++lane) {
      const __m256i v = _mm256_loadu_si256(
          reinterpret_cast<const __m256i*>(bytes + 64 * block + 32 * lane));
      const __m256i feed = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'));
      const __m256i gap =
          _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')),
                          _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\t')));
      const __m256i control = Between(v, '\0', '\x1F');
      const __m256i lead = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\xC2'));
      __m256i stop = _mm256_or_si256(
          _mm256_andnot_si256(_mm256_or_si256(feed, gap), control), lead);
      const __m256i alnum = _mm256_or_si256(
          Between(v, '0', '9'),
          Between(_mm256_or_si256(v, _mm256_set1_epi8(0x20)), 'a', 'z'));
      const __m256i marks = _mm256_or_si256(
          _mm256_or_si256(lead, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\xE2'))),
          _mm256_andnot_si256(alnum,
                              _mm256_cmpgt_epi8(v, _mm256_set1_epi8(-1))));
      if constexpr (kMarkup) {
        stop =
            _mm256_or_si256(stop, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('&')));
        c.less |= Bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('<')), lane);
        c.greater |= Bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('>')), lane);
        c.quote |=
            Bits(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('"')),
                                 _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\''))),
                 lane);
      }
      c.blank |= Bits(_mm256_or_si256(gap, feed), lane);
      c.feed |= Bits(feed, lane);
      c.stop |= Bits(stop, lane);
      c.alnum |= Bits(alnum, lane);
      c.high |= Bits(v, lane);
      c.marks |= Bits(marks, lane);
    }
    classes[block] = c;
  }
}

}  // namespace

[[gnu::target("avx2")]] void ClassifyBlocksAvx2(const char* bytes,
                                                std::size_t count, bool markup,
                                                BlockClasses* classes) {
  if (markup) {
    Classify<true>(bytes, count, classes);
  } else {
    Classify<false>(bytes, count, classes);
  }
}

}  // namespace lumvik::detail
