// Which gaps of the text to tie are tied, 64 bytes at a time. In that text
// every word stands between separators of one byte: a space, a line feed
// of kept lines, or a byte that stands for a longer separator. A word of
// one byte, or of up to 16 bytes that starts with a byte that may be a
// mark, is looked at; the rest are words of two or more characters.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "characters.h"
#include "simd.h"
#include "utf8.h"

namespace lumvik::detail {

inline std::uint64_t BitsBelow(std::size_t bit) {
  return bit >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bit) - 1;
}

// Bits of a chunk, bit i for byte i.
struct ChunkBits {
  std::uint64_t separators = 0;
  // The separators that may be tied: those that hold a gap.
  std::uint64_t gaps = 0;
  // The bytes that may start a word of marks: most ASCII other than letters
  // and digits, and the first bytes of the marks above 0x7F; of the chunk
  // before, the first bytes of its words that are such.
  std::uint64_t marks = 0;
  std::uint64_t high = 0;
};

// Before a run of text stands a separator that is no gap.
inline constexpr ChunkBits kRunStart{std::uint64_t{1} << 63, 0, 0, 0};

// The longest word that may tie: four characters of four bytes.
inline constexpr int kLongestTyingWord = 16;

// The bytes that may start a word of marks, given the bytes 0xC2 and those
// above 0x7F.
[[gnu::always_inline]] inline std::uint64_t MarksIn(
    const simd::Block<64>& block, const simd::Matches<64>& leads,
    std::uint64_t high) {
  // As lower case, the ASCII ones are below '0', from '8' to '?' and from
  // '{' on; of the others, below '0' and from '{' on as signed bytes, the
  // lead bytes of the marks count.
  const simd::Block<64> folded = block.With('\x20');
  return (folded.SignedBelow('0') | folded.Masked('\xF8', '8') |
          folded.SignedAbove('z'))
             .Bits() &
         (~high | (leads | block.Equal('\xE2')).Bits());
}

// The same bytes as MarksIn, one at a time.
inline constexpr std::array<bool, 256> kMarksIn = [] {
  std::array<bool, 256> marks{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    const auto folded = static_cast<signed char>(byte | 0x20);
    marks[byte] = (folded < '0' || (folded & 0xF8) == '8' || folded > 'z') &&
                  (byte < 0x80 || byte == 0xC2 || byte == 0xE2);
  }
  return marks;
}();

// With kLineFeeds, a line feed is a separator too; quiet marks the bytes
// that stand for separators without a gap.
template <bool kLineFeeds>
[[gnu::always_inline]] inline ChunkBits Classify(const char* chunk,
                                                 std::uint64_t quiet) {
  const simd::Block<64> block(chunk);
  simd::Matches<64> spaces = block.Equal(' ');
  if constexpr (kLineFeeds) spaces = spaces | block.Equal('\n');
  const std::uint64_t separators = spaces.Bits() | quiet;
  const std::uint64_t high = block.High();
  return {separators, separators & ~quiet,
          MarksIn(block, block.Equal('\xC2'), high), high};
}

// The first bytes of the marks that open and close, exactly: the words that
// may tie of those that Classify finds.
inline constexpr std::array<bool, 256> kMayStartMarks = [] {
  std::array<bool, 256> may{};
  for (unsigned byte = 0; byte < 0x80; ++byte) {
    const CharacterClass c = kByteClasses[byte];
    may[byte] = c == CharacterClass::kOpening || c == CharacterClass::kClosing;
  }
  may[0xC2] = true;
  may[0xE2] = true;
  return may;
}();

enum class WordTie { kNone, kAfter, kBefore };

// A one-character word ties the gap after it: after its opening marks, when
// a letter or digit follows them, one character that is neither a dash nor
// a closing mark, four characters in all at most. A standing dash, or one
// to four closing marks, ties the gap before it.
inline WordTie TieOf(std::string_view word) {
  const Utf8Character first = Utf8CharacterAt(word);
  const CharacterClass firstClass = ClassOf(first.code);
  if (first.length == word.size()) {
    if (firstClass == CharacterClass::kDash ||
        firstClass == CharacterClass::kClosing)
      return WordTie::kBefore;
    return BreaksBeforeBound(first.code) ? WordTie::kNone : WordTie::kAfter;
  }
  if (firstClass != CharacterClass::kOpening &&
      firstClass != CharacterClass::kClosing)
    return WordTie::kNone;
  // Marks of the first one's kind, and what follows them, up to the fourth
  // character.
  std::size_t at = first.length;
  int characters = 1;
  CharacterClass next = firstClass;
  char32_t last = first.code;
  while (at < word.size() && characters < 4) {
    const Utf8Character character = Utf8CharacterAt(word.substr(at));
    last = character.code;
    next = ClassOf(character.code);
    at += character.length;
    ++characters;
    if (next != firstClass) break;
  }
  if (at < word.size()) return WordTie::kNone;
  if (firstClass == CharacterClass::kClosing)
    return next == CharacterClass::kClosing ? WordTie::kBefore : WordTie::kNone;
  return next == CharacterClass::kLetterOrDigit && !BreaksBeforeBound(last)
             ? WordTie::kAfter
             : WordTie::kNone;
}

// Whether the character that ends at end lets a browser break before a
// no-break space after it; back bytes before end may be read, one at least.
inline bool EndsBreaking(const char* end, int back) {
  int length = 1;
  while (length < back && length < 4 &&
         (static_cast<unsigned char>(end[-length]) & 0xC0) == 0x80)
    ++length;
  const Utf8Character last =
      Utf8CharacterAt({end - length, static_cast<std::size_t>(length)});
  return last.length == static_cast<std::size_t>(length) &&
         BreaksBeforeBound(last.code);
}

// The tied separators of one chunk: its own, and those of the chunk before
// that a word in this one ties.
struct ChunkTies {
  std::uint64_t own = 0;
  std::uint64_t before = 0;
};

// previous holds the bits of the chunk before (whose bytes stand before
// chunk), or kRunStart; bits gets the starts of its words that may be of
// marks, for the chunk after.
// The tie of a word of two to sixteen bytes from start to the separator at
// end, found by TieOf; kept out of line, where the words come rarely.
[[gnu::noinline]] inline WordTie TieOfBytes(const char* chunk, int start,
                                            int end) {
  if (end - start < 2 || end - start > kLongestTyingWord) return WordTie::kNone;
  return TieOf({chunk + start, static_cast<std::size_t>(end - start)});
}

[[gnu::always_inline]] inline ChunkTies TiedGaps(ChunkBits& bits,
                                                 const ChunkBits& previous,
                                                 const char* chunk) {
  // Bit i of back(n): byte i - n, reaching into the chunk before.
  const auto back = [](std::uint64_t now, std::uint64_t before, int n) {
    return (now << n) | (before >> (64 - n));
  };
  const std::uint64_t s = bits.separators;
  const std::uint64_t s1 = back(s, previous.separators, 1);
  const std::uint64_t s2 = back(s, previous.separators, 2);
  // Separators that a word ties: after it, and before it, these at bit
  // 64 + i for byte i, reaching into the chunk before.
  std::uint64_t after = 0;
  unsigned __int128 before = 0;
  // Words of one byte, a separator on each side: those that may be a mark
  // are looked at, the rest tie the gap after them.
  const std::uint64_t single = s & ~s1 & s2;
  const std::uint64_t marked = single & back(bits.marks, previous.marks, 1);
  after |= single & ~marked;
  for (std::uint64_t word = marked; word != 0; word &= word - 1) {
    const int end = std::countr_zero(word);
    const CharacterClass c =
        kByteClasses[static_cast<unsigned char>(chunk[end - 1])];
    if (c == CharacterClass::kDash || c == CharacterClass::kClosing) {
      before |= static_cast<unsigned __int128>(1) << (64 + end - 2);
    } else {
      after |= std::uint64_t{1} << end;
    }
  }
  // Words of two to four bytes, each above 0x7F: one character, maybe.
  if ((bits.high | (previous.high >> 60)) != 0) {
    const std::uint64_t s3 = back(s, previous.separators, 3);
    const std::uint64_t s4 = back(s, previous.separators, 4);
    const std::uint64_t s5 = back(s, previous.separators, 5);
    const std::uint64_t h1 = back(bits.high, previous.high, 1);
    const std::uint64_t h2 = back(bits.high, previous.high, 2);
    const std::uint64_t h3 = back(bits.high, previous.high, 3);
    const std::uint64_t h4 = back(bits.high, previous.high, 4);
    for (std::uint64_t maybe =
             s & h1 & ((s3 & h2) | (s4 & h3 & h2) | (s5 & h4 & h3 & h2));
         maybe != 0; maybe &= maybe - 1) {
      const int end = std::countr_zero(maybe);
      const int length = (s3 >> end) & 1 ? 2 : (s4 >> end) & 1 ? 3 : 4;
      // Those of a mark's first byte are words that may be of marks, below.
      const char first = chunk[end - length];
      if (first == '\xE2' || first == '\xC2') continue;
      const WordTie tie = TieOfBytes(chunk, end - length, end);
      if (tie == WordTie::kBefore) {
        before |= static_cast<unsigned __int128>(1) << (64 + end - length - 1);
      } else if (tie == WordTie::kAfter) {
        after |= std::uint64_t{1} << end;
      }
    }
  }
  // Longer words that may be of marks, from their first byte to the
  // separator after them: the last word of the chunk before, and those of
  // this one that end in it.
  const auto tryWord = [&](int start, int end) {
    const WordTie tie = TieOfBytes(chunk, start, end);
    if (tie == WordTie::kBefore) {
      before |= static_cast<unsigned __int128>(1) << (64 + start - 1);
    } else if (tie == WordTie::kAfter) {
      after |= std::uint64_t{1} << end;
    }
  };
  if (previous.separators != 0 && s != 0) {
    const int start = 64 - std::countl_zero(previous.separators);
    if (start < 64 && ((previous.marks >> start) & 1) != 0 &&
        kMayStartMarks[static_cast<unsigned char>(chunk[start - 64])])
      tryWord(start - 64, std::countr_zero(s));
  }
  const std::uint64_t starts = ~s & s1 & bits.marks;
  for (std::uint64_t left = starts; left != 0; left &= left - 1) {
    const int start = std::countr_zero(left);
    if (!kMayStartMarks[static_cast<unsigned char>(chunk[start])]) continue;
    const std::uint64_t later =
        start == 63 ? 0 : s & (~std::uint64_t{0} << (start + 1));
    // Only the last word runs on into the next chunk.
    if (later == 0) break;
    tryWord(start, std::countr_zero(later));
  }
  bits.marks = starts;
  // A word ties a gap after it when one follows, or one before it that has
  // a word before it in turn.
  const auto beforeHere = static_cast<std::uint64_t>(before >> 64);
  const auto beforeThere = static_cast<std::uint64_t>(before);
  ChunkTies ties{(after | (beforeHere & ~s1)) & bits.gaps,
                 beforeThere & previous.gaps & ~(previous.separators << 1)};
  // A word tied to the word before is not, when that one ends where a
  // browser may break before the entity. A tie kept so far has a word
  // before it, which is in memory; of the chunk before, only its bytes
  // above 0x7F are read as more of that word's last character.
  const auto untie = [&](std::uint64_t& tied, std::uint64_t from, int offset) {
    for (; from != 0; from &= from - 1) {
      const int at = std::countr_zero(from) + offset;
      if (at - 1 < -64) continue;
      int back = 1;
      while (back < 4 && (at - back - 1 >= 0 ||
                          (at - back - 1 >= -64 &&
                           ((previous.high >> (64 + at - back - 1)) & 1) != 0)))
        ++back;
      if (EndsBreaking(chunk + at, back))
        tied &= ~(std::uint64_t{1} << (at - offset));
    }
  };
  if ((beforeHere | beforeThere) != 0) {
    untie(ties.own, ties.own & beforeHere, 0);
    untie(ties.before, ties.before, -64);
  }
  return ties;
}

}  // namespace lumvik::detail
