// The classes 32 bytes at a time with AVX2. Only these functions are built
// for it, and they are called only where the processor has it.
#include <immintrin.h>

#include "block_classes.h"

namespace lumvik::detail {

namespace {

// The ASCII marks that open, and those that close with the dashes, from a
// table of each byte's low half and one of its high half: the four rows
// that hold the closing ones are one bit each of the high nibble; in the
// low nibble, row 2 of the opening ones is one bit and rows 5 and 7, whose
// opening marks share their low half, another, and the dash and the bar
// one each.
[[gnu::target("avx2")]] inline __m256i MarkRows(__m256i v) {
  const __m256i lowHalf = _mm256_setr_epi8(
      0, 0x10, 0x01, 0, 0, 0, 0, 0x01, 0x01, 0x10, 0x20, 0x24,
      static_cast<char>(0x98), static_cast<char>(0xD2), 0x10, 0x20, 0, 0x10,
      0x01, 0, 0, 0, 0, 0x01, 0x01, 0x10, 0x20, 0x24, static_cast<char>(0x98),
      static_cast<char>(0xD2), 0x10, 0x20);
  const __m256i highHalf =
      _mm256_setr_epi8(0, 0, 0x13, 0x20, 0, 0x44, 0, static_cast<char>(0x8C), 0,
                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0x13, 0x20, 0, 0x44, 0,
                       static_cast<char>(0x8C), 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i low = _mm256_shuffle_epi8(lowHalf, _mm256_and_si256(v, nibble));
  const __m256i high = _mm256_shuffle_epi8(
      highHalf, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
  return _mm256_and_si256(low, high);
}

// The bytes from low to high, as unsigned values.
[[gnu::target("avx2")]] inline __m256i Between(__m256i v, char low, char high) {
  // The subtraction wraps, so a byte below low turns into a large unsigned value. With '0' to '9'
  // the span is 9: '5' gives 5 and passes, '/' gives 255 and fails.
  const __m256i above = _mm256_sub_epi8(v, _mm256_set1_epi8(low));
  const __m256i span = _mm256_set1_epi8(static_cast<char>(high - low));
  // AVX2 compares bytes for order only as signed values, so an unsigned "at most span" is written
  // as: the smaller of the two is above itself.
  return _mm256_cmpeq_epi8(_mm256_min_epu8(above, span), above);
}

// The bytes with no bit of mask set, as bits.
[[gnu::target("avx2")]] inline std::uint32_t NoneOf(__m256i v, char mask) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
      _mm256_and_si256(v, _mm256_set1_epi8(mask)), _mm256_setzero_si256())));
}

[[gnu::target("avx2")]] inline std::uint32_t BitsOf(__m256i m) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(m));
}

// The classes of 32 bytes, as the low half of each mask.
template <bool kMarkup>
[[gnu::target("avx2")]] inline BlockClasses ClassifyHalf(const char* bytes) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  const __m256i feed =
      _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')),
                      _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')));
  const __m256i tab = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\t'));
  const __m256i space = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(' '));
  // The control codes, up to 0x1F.
  const __m256i control = _mm256_cmpeq_epi8(
      _mm256_max_epu8(v, _mm256_set1_epi8(0x1F)), _mm256_set1_epi8(0x1F));
  const __m256i lead = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\xC2'));
  __m256i stop = _mm256_or_si256(
      _mm256_andnot_si256(_mm256_or_si256(feed, tab), control), lead);
  std::uint32_t less = 0;
  std::uint32_t greater = 0;
  std::uint32_t quote = 0;
  std::uint32_t alnum = 0;
  if constexpr (kMarkup) {
    stop = _mm256_or_si256(stop, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('&')));
    less = BitsOf(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('<')));
    greater = BitsOf(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('>')));
    quote =
        BitsOf(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('"')),
                               _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\''))));
    alnum = BitsOf(_mm256_or_si256(
        Between(v, '0', '9'),
        Between(_mm256_or_si256(v, _mm256_set1_epi8(0x20)), 'a', 'z')));
  }
  const __m256i rows = MarkRows(v);
  return {
      .blank = BitsOf(_mm256_or_si256(_mm256_or_si256(feed, tab), space)),
      .feed = BitsOf(feed),
      .stop = BitsOf(stop),
      .less = less,
      .greater = greater,
      .quote = quote,
      .alnum = alnum,
      .high = BitsOf(v),
      .leads = BitsOf(_mm256_or_si256(
          lead, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\xE2')))),
      .opening = ~NoneOf(rows, 0x05),
      .closing = ~NoneOf(rows, static_cast<char>(0xF0)),
      .dashes = ~NoneOf(rows, 0x0A),
  };
}

template <bool kMarkup>
[[gnu::target("avx2")]] void Classify(const char* bytes, std::size_t count,
                                      BlockClasses* classes) {
  for (std::size_t block = 0; block < count; ++block) {
    const BlockClasses low = ClassifyHalf<kMarkup>(bytes + 64 * block);
    const BlockClasses high = ClassifyHalf<kMarkup>(bytes + 64 * block + 32);
    const auto join = [](std::uint64_t a, std::uint64_t b) {
      return a | b << 32;
    };
    classes[block] = {
        .blank = join(low.blank, high.blank),
        .feed = join(low.feed, high.feed),
        .stop = join(low.stop, high.stop),
        .less = join(low.less, high.less),
        .greater = join(low.greater, high.greater),
        .quote = join(low.quote, high.quote),
        .alnum = join(low.alnum, high.alnum),
        .high = join(low.high, high.high),
        .leads = join(low.leads, high.leads),
        .opening = join(low.opening, high.opening),
        .closing = join(low.closing, high.closing),
        .dashes = join(low.dashes, high.dashes),
    };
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
