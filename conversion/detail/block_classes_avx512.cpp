// The classes 64 bytes at a time with AVX-512BW, each tested straight into
// a mask. Only these functions are built for it, and they are called only
// where the processor has it.
#include <immintrin.h>

#include "block_classes.h"

namespace lumvik::detail {

namespace {

// A table of 16 bytes in each 128-bit lane, as the shuffles look it up.
struct Table {
  constexpr explicit Table(const unsigned char (&row)[16]) {
    for (int i = 0; i < 64; ++i) bytes[i] = row[i % 16];
  }
  [[gnu::target("avx512f,avx512bw")]] __m512i Load() const {
    return _mm512_load_si512(bytes);
  }
  alignas(64) unsigned char bytes[64]{};
};

// Most classes are a few rows of 16 bytes, a few low nibbles in each: a
// pair of tables, one by a byte's low nibble and one by its high nibble,
// gives each such part of a class a bit that both set, and one test of
// those bits gives a class. A shuffle gives 0 for a byte from 0x80, which
// is in none of them.

// Bit by bit: line feed and carriage return, tab, space; the control codes
// of row 0 but those, and those of row 1; '&', the quotes, '<'.
constexpr unsigned char kFeed = 0x01;
constexpr unsigned char kBlank = 0x07;
constexpr unsigned char kControl = 0x18;
constexpr unsigned char kAmpersand = 0x20;
constexpr unsigned char kQuote = 0x40;
constexpr unsigned char kLess = 0x80;
constexpr Table kAsciiLow({0x1C, 0x18, 0x58, 0x18, 0x18, 0x18, 0x38, 0x58, 0x18,
                           0x12, 0x11, 0x18, 0x98, 0x11, 0x18, 0x18});
constexpr Table kAsciiHigh({0x0B, 0x10, 0x64, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 0, 0});
// The ASCII marks that open and those that close, as the AVX2 kernel
// finds them: in the high nibble a bit for each of rows 2, 3, 5 and 7 of
// the closing ones; in the low nibble one for row 2 of the opening ones and
// one for rows 5 and 7, whose opening marks share their low nibble, and one
// each for the dash and the bar.
constexpr unsigned char kOpening = 0x05;
constexpr unsigned char kDashes = 0x0A;
constexpr unsigned char kClosing = 0xF0;
constexpr Table kMarkLow({0, 0x10, 0x01, 0, 0, 0, 0, 0x01, 0x01, 0x10, 0x20,
                          0x24, 0x98, 0xD2, 0x10, 0x20});
constexpr Table kMarkHigh({0, 0, 0x13, 0x20, 0, 0x44, 0, 0x8C, 0, 0, 0, 0, 0, 0,
                           0, 0});
// Letters and digits: a bit for the digits' row, one for the rows from 'A'
// and 'a', one for those from 'P' and 'p'.
constexpr Table kAlnumLow({5, 7, 7, 7, 7, 7, 7, 7, 7, 7, 6, 2, 2, 2, 2, 2});
constexpr Table kAlnumHigh({0, 0, 0, 1, 2, 4, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0});

[[gnu::target("avx512f,avx512bw")]] inline __mmask64 Is(__m512i v, char c) {
  return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c));
}

// The bytes of bits that have any bit of wanted set.
[[gnu::target("avx512f,avx512bw")]] inline __mmask64 Any(__m512i bits,
                                                         unsigned char wanted) {
  return _mm512_test_epi8_mask(bits,
                               _mm512_set1_epi8(static_cast<char>(wanted)));
}

template <bool kMarkup>
[[gnu::target("avx512f,avx512bw")]] void Classify(const char* bytes,
                                                  std::size_t count,
                                                  BlockClasses* classes) {
  const __m512i asciiLow = kAsciiLow.Load();
  const __m512i asciiHigh = kAsciiHigh.Load();
  const __m512i markLow = kMarkLow.Load();
  const __m512i markHigh = kMarkHigh.Load();
  for (std::size_t block = 0; block < count; ++block) {
    const __m512i v = _mm512_loadu_si512(bytes + 64 * block);
    const __m512i highNibble =
        _mm512_and_si512(_mm512_srli_epi16(v, 4), _mm512_set1_epi8(0x0F));
    const __m512i ascii =
        _mm512_and_si512(_mm512_shuffle_epi8(asciiLow, v),
                         _mm512_shuffle_epi8(asciiHigh, highNibble));
    const __m512i marks =
        _mm512_and_si512(_mm512_shuffle_epi8(markLow, v),
                         _mm512_shuffle_epi8(markHigh, highNibble));
    const __mmask64 lead = Is(v, '\xC2');
    BlockClasses& c = classes[block];
    c.blank = Any(ascii, kBlank);
    c.feed = Any(ascii, kFeed);
    c.stop = _kor_mask64(Any(ascii, kMarkup ? kControl | kAmpersand : kControl),
                         lead);
    if constexpr (kMarkup) {
      c.less = Any(ascii, kLess);
      c.greater = Is(v, '>');
      c.quote = Any(ascii, kQuote);
      c.alnum = _mm512_test_epi8_mask(
          _mm512_shuffle_epi8(kAlnumLow.Load(), v),
          _mm512_shuffle_epi8(kAlnumHigh.Load(), highNibble));
    } else {
      c.less = c.greater = c.quote = c.alnum = 0;
    }
    c.high = _mm512_movepi8_mask(v);
    c.leads = _kor_mask64(lead, Is(v, '\xE2'));
    c.opening = Any(marks, kOpening);
    c.closing = Any(marks, kClosing);
    c.dashes = Any(marks, kDashes);
  }
}

}  // namespace

[[gnu::target("avx512f,avx512bw")]] void ClassifyBlocksAvx512(
    const char* bytes, std::size_t count, bool markup, BlockClasses* classes) {
  if (markup) {
    Classify<true>(bytes, count, classes);
  } else {
    Classify<false>(bytes, count, classes);
  }
}

}  // namespace lumvik::detail
