#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "block_classes.h"
#include "characters.h"
#include "simd.h"
#include "ties.h"

namespace lumvik::detail {

// The text as whole blocks of 64 bytes, decided from their bit masks: words
// of any bytes but the form feed and the no-break space, with references of
// characters that stand in a word as one byte of their class, between gaps
// of spaces, tabs and line feeds; short tags of text, which the words and gaps
// run through, and of blocks, which no tie crosses. It starts and ends at a
// clean point: a place after five ASCII letters or digits of one word, which
// therefore ties nothing, or right after a tag of a block, a wall, so that
// what stands before the point is decided on the bytes before it alone. What
// it leaves, the line joiner reads byte by byte.
class BlockText {
 public:
  BlockText(bool markup, bool joinedLines)
      : markup_(markup), joined_(joinedLines) {}

  // Plans the bytes from at, a clean point, or with afterWall right after a
  // tag that ends the run, where a word starts as at the start of a text:
  // true when it takes some.
  bool Plan(std::string_view text, std::size_t at, bool afterWall);
  // Writes what was planned and goes on while it can; gives where it ended,
  // a clean point, or right after a wall when endsAfterWall().
  std::size_t Run(std::string_view text, std::string& out);
  bool endsAfterWall() const { return endsAfterWall_; }
  // The first byte that the last plan left to the line joiner, or the end
  // of what it classified.
  std::size_t stop() const { return stop_; }

  // Whether at is a clean point, and the first one after from.
  static bool IsClean(std::string_view text, std::size_t at);
  static std::size_t NextClean(std::string_view text, std::size_t from);

 private:
  static constexpr std::size_t kBlocks = 64;
  // The longest tag of text: as long as those with the style a browser
  // copies; and the words of bits of the blocks and of a tag from the last.
  static constexpr std::size_t kLongestTag = 1024;
  static constexpr std::size_t kBits = kBlocks + kLongestTag / 64 + 1;
  // Room for every byte of the blocks as "&nbsp;", and for a whole block
  // written past the last.
  static constexpr std::size_t kRoom = 6 * 64 * kBlocks + 128;

  // The words of the bit arrays that the blocks of a plan reach, with the
  // tags that run on past them.
  std::size_t WordsUsed() const {
    return std::min(kBits, all_ + kBits - kBlocks);
  }
  LUMVIK_MASK_WORK std::size_t Classify(std::string_view text);
  void ClassifyMore(std::string_view text);
  std::size_t TagAt(std::string_view text, std::size_t at, bool& block);
  static constexpr std::size_t kSlowTag = ~std::size_t{0};
  // Bits of a block and of the next one.
  struct Pair {
    std::uint64_t low;
    std::uint64_t high;
    // The 64 bits from bit on.
    std::uint64_t From(int bit) const {
      return (low >> bit) | ((high << 1) << (63 - bit));
    }
    // A run of length bits, from 1 to 64, from bit on.
    static Pair Of(std::size_t length, int bit) {
      const std::uint64_t run = ~std::uint64_t{0} >> (64 - length);
      return {run << bit, (run >> 1) >> (63 - bit)};
    }
    void Add(const Pair& bits, std::uint64_t mask) {
      low |= bits.low & mask;
      high |= bits.high & mask;
    }
  };
  // The classes of a block and of the next one, read where a tag needs
  // them rather than copied for every block.
  struct TagBits {
    const BlockClasses* block;
    const BlockClasses* next;
    Pair Of(std::uint64_t BlockClasses::*mask) const {
      return {block->*mask, next->*mask};
    }
  };
  std::size_t QuickTag(std::string_view text, std::size_t at, int bit,
                       const TagBits& bits, bool& block) const;
  static std::uint8_t KindOfName(const char* afterLess, std::size_t length,
                                 bool closing);
  std::size_t EndWithinBlocks(std::string_view text, std::size_t at);
  std::size_t TagEndFromBits(std::string_view text, std::size_t from,
                             std::size_t limit);
  std::uint64_t AlnumFrom(std::size_t at) const;
  // Whether a byte from from to to, in blocks classified, is in mask.
  bool AnyOf(std::uint64_t BlockClasses::*mask, std::size_t from,
             std::size_t to) const;
  LUMVIK_MASK_WORK void Separators();
  bool TagsEndBetween(std::size_t block, std::uint64_t tags,
                      std::uint64_t first) const;
  std::size_t AfterLast(const std::uint64_t* bits, std::size_t at,
                        bool clear) const;
  // The bits of the runs of runs that hold a bit of starts, each run from
  // that bit on; carry goes on from the block before into the next.
  static std::uint64_t Fill(std::uint64_t runs, std::uint64_t starts,
                            bool& carry) {
    std::uint64_t sum;
    const bool over = __builtin_add_overflow(runs, starts, &sum);
    const bool overAgain = __builtin_add_overflow(sum, carry ? 1 : 0, &sum);
    carry = over || overAgain;
    return (sum ^ runs) & runs;
  }
  bool Bit(const std::uint64_t* bits, std::size_t at) const {
    return (bits[(at - at_) / 64] >> ((at - at_) % 64)) & 1;
  }
  std::uint64_t TakeWordStops(std::string_view text, std::size_t block,
                              std::uint64_t stops);
  // A character that a reference in a word stands for as one byte of its
  // class; a no-break space, white space, a dash or a character a browser
  // may break before are left to the line joiner.
  static bool IsWordReference(char32_t code) {
    return code != 0xA0 && code != '\t' && code != '\n' && code != '\f' &&
           code != '\r' && code != ' ' &&
           ClassOf(code) != CharacterClass::kDash && !BreaksBeforeBound(code);
  }
  void MarkReferences(std::size_t block);
  std::uint64_t Alnum(std::string_view text, std::size_t block) const;
  std::size_t LastCleanBefore(std::string_view text, std::size_t limit) const;
  std::size_t LastWallEndAfter(std::size_t from, std::size_t limit) const;
  LUMVIK_MASK_WORK void Decide(std::string_view text);
  void TieAfter(std::size_t at) { Set(tied_, at - at_); }
  bool IsBetween(std::size_t at) const { return Bit(between_, at); }
  void TieBefore(std::string_view text, std::size_t word);
  void TieBeforeMarks(std::string_view text, std::size_t block,
                      std::uint64_t marks);
  // Whether a line may break after the byte before at, the last of a word:
  // of ASCII, after a hyphen or a bar. The character is read within text.
  static bool BreaksAfter(std::string_view text, std::size_t at) {
    const auto last = static_cast<unsigned char>(text[at - 1]);
    return last < 0x80
               ? last == '-' || last == '|'
               : EndsBreaking(text.data() + at,
                              static_cast<int>(std::min<std::size_t>(at, 4)));
  }
  bool ShowsTwoFromAscii(std::string_view text, std::size_t start) const;
  WordTie TaggedTie(std::string_view text, std::size_t start,
                    std::size_t& end) const;
  LUMVIK_MASK_WORK void Runs();
  // Inlined, so that it is built as Runs is.
  template <bool kJoined>
  [[gnu::always_inline]] bool Drops(std::size_t blocks);
  struct Unwalled {
    std::uint64_t tied;
    bool carry;
    bool before;
  };
  Unwalled Unwall(std::size_t block, std::uint64_t tied, bool carry);
  void SetRange(std::uint64_t* bits, std::size_t from, std::size_t to) const {
    if (from >= to) return;
    const std::size_t first = (from - at_) / 64;
    const std::size_t last = (to - at_ - 1) / 64;
    const std::uint64_t low = ~std::uint64_t{0} << ((from - at_) % 64);
    const std::uint64_t high = ~std::uint64_t{0} >> (63 - (to - at_ - 1) % 64);
    if (first == last) {
      bits[first] |= low & high;
      return;
    }
    bits[first] |= low;
    for (std::size_t i = first + 1; i < last; ++i) bits[i] = ~std::uint64_t{0};
    bits[last] |= high;
  }
  // The 64 bits from byte at on.
  std::uint64_t Window(const std::uint64_t* bits, std::size_t at) const {
    const std::size_t i = at - at_;
    const std::size_t shift = i % 64;
    return shift == 0
               ? bits[i / 64]
               : (bits[i / 64] >> shift) | (bits[i / 64 + 1] << (64 - shift));
  }
  // The first byte from at on whose bit is clear.
  std::size_t Span(const std::uint64_t* bits, std::size_t at) const {
    for (int n = 64; n == 64; at += n) n = std::countr_one(Window(bits, at));
    return at;
  }
  bool Any(const std::uint64_t* bits, std::size_t from, std::size_t to) const {
    for (; from < to; from += 64)
      if ((Window(bits, from) & BitsBelow(to - from)) != 0) return true;
    return false;
  }
  void Write(std::string_view text, std::string& out);
  // Writes the blocks to written_; gives the end of what it wrote.
  template <bool kJoined>
  char* WriteBlocks(std::string_view text);
  static void Set(std::uint64_t* bits, std::size_t at) {
    bits[at / 64] |= std::uint64_t{1} << (at % 64);
  }

  const bool markup_;
  const bool joined_;
  // The plan: from at_ to end_, in blocks from at_; the last block may lie
  // in padding_, beyond the text.
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  // What stands before at_: a block's tag, or else a word of five letters
  // or digits.
  bool afterWall_ = false;
  // What stands before end_, likewise.
  bool endsAfterWall_ = false;
  std::size_t stop_ = 0;
  std::size_t count_ = 0;
  // The blocks of the plan's text: whole ones, with the last one in
  // padding_, and those classified so far.
  std::size_t whole_ = 0;
  std::size_t all_ = 0;
  std::size_t classified_ = 0;
  // Bit per block classified: it holds a '<' or a stop.
  std::uint64_t busy_ = 0;
  std::size_t padded_ = kBlocks;
  BlockClasses classes_[kBlocks];
  // Bit per byte: the first bytes of tied gaps, the bytes of a gap that go,
  // and the first bytes of gaps with line feeds written as one space.
  std::uint64_t tied_[kBits];
  std::uint64_t drop_[kBits];
  std::uint64_t space_[kBits];
  // The bytes of tags of text; the bytes between words: blanks, and tags
  // with blanks on each side; the first bytes of words with tags in them.
  std::uint64_t tags_[kBits];
  // Of those, the tags of blocks.
  std::uint64_t walls_[kBits];
  // The bytes of references of text.
  std::uint64_t references_[kBits];
  std::uint64_t between_[kBits];
  // The blanks and line feeds that are no tags'.
  std::uint64_t gaps_[kBits];
  std::uint64_t feeds_[kBits];
  std::uint64_t tagged_[kBits];
  char padding_[64];
  char written_[kRoom];
};

}  // namespace lumvik::detail
