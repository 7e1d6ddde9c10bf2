#include "detail/block_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "detail/block_writer.h"
#include "detail/characters.h"
#include "detail/markup.h"
#include "detail/references.h"
#include "detail/simd.h"
#include "detail/ties.h"

namespace lumvik::detail {

namespace {

constexpr std::string_view kEntity = "&nbsp;";

bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}
// The ASCII letters and digits of a block.
std::uint64_t AlnumOf(const simd::Block<64>& block) {
  return (block.Between('0', '9') | block.With(0x20).Between('a', 'z')).Bits();
}
// Bit i: bits i - 4 to i are set, of bits and of the 64 before them.
std::uint64_t RunsOfFive(std::uint64_t bits, std::uint64_t before) {
  std::uint64_t runs = bits;
  for (int n = 1; n <= 4; ++n) runs &= (bits << n) | (before >> (64 - n));
  return runs;
}
// A tag of kind that ends at end, and whether it ends the run of text; 0
// for one that opens a raw element, which the line joiner reads.
std::size_t TagOfKind(std::uint8_t kind, std::size_t end, bool& block) {
  block = (kind & kEndsRun) != 0;
  return (kind & kOpensRaw) != 0 ? 0 : end;
}
std::uint64_t EightBytes(const char* at) {
  std::uint64_t bytes;
  std::memcpy(&bytes, at, 8);
  return bytes;
}
// The bytes of a name's key by the name's length, from the first: none for
// no name or one longer than 8 bytes, whose key, 0, is no name's.
constexpr std::array<std::uint64_t, 64> kKeyBytes = [] {
  std::array<std::uint64_t, 64> bytes{};
  for (std::size_t length = 1; length <= 8; ++length)
    bytes[length] = ~std::uint64_t{0} << (8 * (8 - length));
  return bytes;
}();
static_assert(kNameTable.KindOf(0) == kInline);
// IsNameEnd of each byte, looked up in fewer steps than its mask takes.
constexpr std::array<bool, 256> kNameEnds = [] {
  std::array<bool, 256> ends{};
  for (unsigned byte = 0; byte < 256; ++byte)
    ends[byte] = IsNameEnd(static_cast<char>(byte));
  return ends;
}();
// The bit of the first '>' of ends, bits of the 64 bytes from from, that
// no value in quotes holds, walking quotes from their first: a value opens
// at a quote right after '=' and closes at the next quote, which must be
// the same; other quotes right after a byte that is no blank open none.
// open is the quote of a value that the bytes before left open, and that
// these bytes leave open. Gives 64 when no such '>' is within them, -1
// when a quote opens after a blank or closes with the other quote.
[[gnu::always_inline]] inline int EndAfterValues(const char* from,
                                                 std::uint64_t quotes,
                                                 std::uint64_t ends,
                                                 char& open) {
  if (open != 0) {
    if (quotes == 0) return 64;
    const int close = std::countr_zero(quotes);
    if (from[close] != open) return -1;
    open = 0;
    const std::uint64_t past = (~std::uint64_t{0} << close) << 1;
    ends &= past;
    quotes &= past;
  }
  std::uint64_t first = ends & (~ends + 1);
  // Each value before the '>' found holds that '>', which ends the tag no
  // more.
  for (std::uint64_t inside = quotes & (first - 1); inside != 0;) {
    const int at = std::countr_zero(inside);
    if (const char before = from[at - 1]; before != '=') {
      if (IsTagSpace(before)) return -1;
      inside &= inside - 1;
      continue;
    }
    const std::uint64_t after = quotes & ((~std::uint64_t{0} << at) << 1);
    if (after == 0) {
      open = from[at];
      return 64;
    }
    const int close = std::countr_zero(after);
    if (from[close] != from[at]) return -1;
    const std::uint64_t past = (~std::uint64_t{0} << close) << 1;
    ends &= past;
    first = ends & (~ends + 1);
    inside = after & past & (first - 1);
  }
  return first != 0 ? std::countr_zero(first) : 64;
}
// The length of the short tag at tag, up to its '>', the first of ends,
// bits of the bytes from tag; 0 for any other tag, which QuickTag reads.
// Such a tag holds no line break, and its kind is its name's.
[[gnu::always_inline]] inline std::size_t ShortTagLength(const char* tag,
                                                         std::uint64_t ends,
                                                         std::uint8_t& kind) {
  std::uint64_t bytes = EightBytes(tag);
  if constexpr (std::endian::native == std::endian::big)
    bytes = __builtin_bswap64(bytes);
  // Keyed from the bytes up to the '>'. A '>' past the eight bytes keys a
  // few bytes before it, without a branch: they hold no '>', in which every
  // short tag's key ends.
  const int greater = std::countr_zero(ends);
  const std::uint64_t key =
      bytes & (~std::uint64_t{0} >> ((56 - 8 * greater) & 63));
  return kShortTags.Find(key, kind) ? static_cast<std::size_t>(greater) + 1 : 0;
}
// After '<', a byte that may make it markup.
bool MayOpenTag(char c) {
  return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '/' || c == '!' ||
         c == '?';
}

}  // namespace

bool BlockText::IsClean(std::string_view text, std::size_t at) {
  if (at < 5 || at > text.size()) return false;
  for (std::size_t i = at - 5; i < at; ++i)
    if (!IsAlnum(text[i])) return false;
  return true;
}

// Of the clean points, those before a blank: the end of a word, seldom
// within a tag, where the line joiner would hold what follows.
// Read 64 bytes at a time, the last ones from a copy; the letters and
// digits before from count for nothing.
std::size_t BlockText::NextClean(std::string_view text, std::size_t from) {
  std::uint64_t alnumBefore = 0;
  std::uint64_t runsBefore = 0;
  for (std::size_t at = from; at < text.size(); at += 64) {
    char padded[64];
    const char* bytes = text.data() + at;
    if (text.size() - at < 64) {
      std::memset(padded, 0, sizeof padded);
      std::memcpy(padded, bytes, text.size() - at);
      bytes = padded;
    }
    const simd::Block<64> block(bytes);
    const std::uint64_t alnum = AlnumOf(block);
    const std::uint64_t blank = (block.Equal(' ') | block.Equal('\t') |
                                 block.Equal('\n') | block.Equal('\r'))
                                    .Bits();
    const std::uint64_t runs = RunsOfFive(alnum, alnumBefore);
    const std::uint64_t clean = blank & ((runs << 1) | (runsBefore >> 63));
    if (clean != 0) return at + std::countr_zero(clean);
    alnumBefore = alnum;
    runsBefore = runs;
  }
  return text.size();
}

// The end of a tag from the '<' at at within kLongestTag, without a line
// break where lines are joined: a tag of text, or one of a block, which
// stands between words and ends the run of text; 0 for any other markup.
std::size_t BlockText::TagAt(std::string_view text, std::size_t at,
                             bool& block) {
  if (at + 2 >= text.size()) return 0;
  const bool closing = text[at + 1] == '/';
  const std::size_t name = at + (closing ? 2 : 1);
  if (!IsLetter(text[name])) return 0;
  const std::size_t limit = std::min(text.size(), at + kLongestTag);
  std::size_t end = EndWithinBlocks(text, at);
  if (end > limit) end = TagEndFromBits(text, name + 1, limit);
  if (end == kSlowTag) {
    // Past the blocks, the tag is read byte by byte.
    end = TagEnd(text, at, limit);
    if (end == 0) return 0;
    const std::string_view tag = text.substr(at, end - at);
    // Joined, the line breaks left become spaces, which a tag's must not.
    if (joined_ && (std::memchr(tag.data(), '\n', tag.size()) != nullptr ||
                    std::memchr(tag.data(), '\r', tag.size()) != nullptr))
      return 0;
    return TagOfKind(TagKindOf(tag), end, block);
  }
  if (end == 0 || (joined_ && AnyOf(&BlockClasses::feed, at, end))) return 0;
  const std::size_t length = std::countr_one(AlnumFrom(name));
  const std::uint8_t kind =
      length <= 8 && at + 10 <= text.size() && IsNameEnd(text[name + length])
          ? KindOfName(text.data() + at + 1, length, closing)
          : TagKindOf(text.substr(at, end - at));
  return TagOfKind(kind, end, block);
}

// The end of the tag at at, after its '>', read from the bits of the blocks
// it reaches, 64 bytes from at at a time, as pages' tags of many values
// end past the 64 bytes that QuickTag reads: values in quotes right after
// '=' and no quote after a blank; kSlowTag for any other. The quotes are
// walked by their bits, not from block to block as TagEndFromBits walks
// them.
std::size_t BlockText::EndWithinBlocks(std::string_view text, std::size_t at) {
  const std::size_t block = (at - at_) / 64;
  const int bit = static_cast<int>((at - at_) % 64);
  const char* tag = text.data() + at;
  char open = 0;
  for (std::size_t window = 0; 64 * window < kLongestTag; ++window) {
    const std::size_t next = block + window + 1;
    if (next == classified_) {
      if (classified_ == all_) break;
      ClassifyMore(text);
    }
    const BlockClasses& c = classes_[next - 1];
    const Pair quotes = {c.quote, classes_[next].quote};
    const Pair ends = {c.greater, classes_[next].greater};
    const int end = EndAfterValues(tag + 64 * window, quotes.From(bit),
                                   ends.From(bit), open);
    if (end < 0) break;
    if (end < 64) return at + 64 * window + end + 1;
  }
  return kSlowTag;
}

// The end of the tag at bit of a block, read from the bits of the 64
// bytes from it: a tag that ends within them, with values in quotes right
// after '=' and other quotes only right after a byte that is no blank, and
// a name that is not one of the longer names; kSlowTag for any other, which
// TagAt reads. The text goes on for at least ten bytes past the block.
[[gnu::always_inline]] inline std::size_t BlockText::QuickTag(
    std::string_view text, std::size_t at, int bit, const TagBits& bits,
    bool& block) const {
  // The name's first byte after '<' and after "</", read at once rather
  // than after the byte that tells which.
  const char second = text[at + 1];
  const char third = text[at + 2];
  const bool closing = second == '/';
  const std::size_t name = at + 1 + closing;
  if (!IsLetter(closing ? third : second)) return kSlowTag;
  const std::uint64_t quotes = bits.Of(&BlockClasses::quote).From(bit);
  std::uint64_t ends = bits.Of(&BlockClasses::greater).From(bit);
  std::uint64_t first = ends & (~ends + 1);
  if (first == 0) return kSlowTag;
  // Each value in quotes before the '>' found: it holds the '>' that ends
  // the tag no more. EndAfterValues' walk without a value left open, kept
  // apart: every short tag takes it, and sharing that one ran slower.
  for (std::uint64_t inside = quotes & (first - 1); inside != 0;) {
    const int open = std::countr_zero(inside);
    if (const char before = text[at + open - 1]; before != '=') {
      // A quote right after a byte of a name or value opens none.
      if (IsTagSpace(before)) return kSlowTag;
      inside &= inside - 1;
      continue;
    }
    const std::uint64_t after = quotes & ((~std::uint64_t{0} << open) << 1);
    const int close = std::countr_zero(after);
    if (after == 0 || text[at + close] != text[at + open]) return kSlowTag;
    const std::uint64_t past = (~std::uint64_t{0} << close) << 1;
    ends &= past;
    first = ends & (~ends + 1);
    if (first == 0) return kSlowTag;
    inside = after & past & (first - 1);
  }
  const std::size_t length = std::countr_zero(first) + 1;
  const std::uint64_t alnum = bits.Of(&BlockClasses::alnum).From(bit);
  const std::size_t letters =
      closing ? std::countr_one(alnum >> 2) : std::countr_one(alnum >> 1);
  // A name with a byte other than a letter or digit is none that a browser
  // knows, and of the longer names only a few end the run. Keyed without a
  // branch, as the nicks of chats end at a '>' or at another byte in no
  // order: a longer name, or one that ends at no blank, '/' or '>', is none.
  const bool ended =
      kNameEnds[static_cast<unsigned char>(text[name + letters])];
  if (ended & (letters - 9 < 2)) return kSlowTag;
  const std::uint8_t kind = KindOfName(text.data() + at + 1, letters, closing) &
                            -static_cast<std::uint8_t>(ended);
  // A carriage return is a stop of its own.
  if (joined_ &&
      (bits.Of(&BlockClasses::feed).From(bit) & BitsBelow(length)) != 0)
    return 0;
  return TagOfKind(kind, at + length, block);
}

// The kind of a name of length letters and digits, from the 9 bytes after
// its tag's '<', read from both places the name may start before closing
// is known: keyed at once, in lower case, as the bits of a letter's case
// and a digit's are the same. A length of 0 or of more than 8 keys none.
[[gnu::always_inline]] inline std::uint8_t BlockText::KindOfName(
    const char* afterLess, std::size_t length, bool closing) {
  const std::uint64_t opening = EightBytes(afterLess);
  const std::uint64_t afterSlash = EightBytes(afterLess + 1);
  std::uint64_t bytes = closing ? afterSlash : opening;
  if constexpr (std::endian::native == std::endian::little)
    bytes = __builtin_bswap64(bytes);
  return KindOfKey((bytes | 0x2020202020202020) & kKeyBytes[length], closing);
}

// The end of a tag after its '>', read from the bits of its '>' and quotes
// from from up to limit, as TagEnd reads its bytes; 0 when it does not end
// there, kSlowTag when it may end past the blocks.
std::size_t BlockText::TagEndFromBits(std::string_view text, std::size_t from,
                                      std::size_t limit) {
  char quote = 0;
  for (std::size_t i = from; i < limit;) {
    const std::size_t block = (i - at_) / 64;
    if (block == classified_) {
      if (classified_ == all_) return kSlowTag;
      ClassifyMore(text);
    }
    const std::size_t base = at_ + 64 * block;
    const BlockClasses& c = classes_[block];
    std::uint64_t found = (quote != 0 ? c.quote : c.greater | c.quote) &
                          ~BitsBelow(i - base) &
                          BitsBelow(std::min<std::size_t>(64, limit - base));
    if (found == 0) {
      i = base + 64;
      continue;
    }
    i = base + std::countr_zero(found);
    const char byte = text[i];
    if (quote != 0) {
      if (byte == quote) quote = 0;
    } else if (byte == '>') {
      return i + 1;
    } else {
      // A quote opens a value only after '=' and blanks.
      std::size_t before = i - 1;
      while (IsTagSpace(text[before])) --before;
      if (text[before] == '=') quote = byte;
    }
    ++i;
  }
  return 0;
}

// The letters and digits from at on, in blocks classified.
std::uint64_t BlockText::AlnumFrom(std::size_t at) const {
  const std::size_t i = at - at_;
  const std::size_t block = i / 64;
  const std::size_t shift = i % 64;
  std::uint64_t bits = classes_[block].alnum >> shift;
  if (shift != 0 && block + 1 < classified_)
    bits |= classes_[block + 1].alnum << (64 - shift);
  return bits;
}

bool BlockText::AnyOf(std::uint64_t BlockClasses::*mask, std::size_t from,
                      std::size_t to) const {
  for (std::size_t block = (from - at_) / 64; at_ + 64 * block < to; ++block) {
    const std::size_t base = at_ + 64 * block;
    std::uint64_t bits = classes_[block].*mask;
    if (from > base) bits &= ~BitsBelow(from - base);
    if (to - base < 64) bits &= BitsBelow(to - base);
    if (bits != 0) return true;
  }
  return false;
}

// Classifies the next blocks: at first a block alone, as the line joiner
// hands over often in markup, then many at a time, as most plans run on.
void BlockText::ClassifyMore(std::string_view text) {
  constexpr std::size_t kGroup = 16;
  const std::size_t block = classified_;
  const std::size_t group = std::min(block == 0 ? 1 : kGroup, all_ - block);
  if (block + group <= whole_) {
    ClassifyBlocks(text.data() + at_ + 64 * block, group, markup_,
                   classes_ + block);
  } else {
    if (block < whole_) {
      ClassifyBlocks(text.data() + at_ + 64 * block, whole_ - block, markup_,
                     classes_ + block);
    }
    // Past the text, control codes, which stop the blocks.
    const std::size_t left = text.size() - at_ - 64 * whole_;
    padded_ = whole_;
    std::memset(padding_, '\x01', sizeof padding_);
    std::memcpy(padding_, text.data() + at_ + 64 * whole_, left);
    ClassifyBlocks(padding_, 1, markup_, classes_ + whole_);
  }
  for (std::size_t i = block; i < block + group; ++i) {
    const BlockClasses& c = classes_[i];
    busy_ |= std::uint64_t{(c.less | c.stop) != 0} << i;
  }
  classified_ = block + group;
}

// Classifies the blocks up to the first byte left to the line joiner: a
// stop, or a '<' that opens no tag of text. Gives that byte, or the end of
// the blocks when none.
LUMVIK_MASK_WORK std::size_t BlockText::Classify(std::string_view text) {
  const std::size_t left = text.size() - at_;
  whole_ = std::min(kBlocks, left / 64);
  all_ = std::min(kBlocks, (left + 63) / 64);
  classified_ = 0;
  busy_ = 0;
  // What a plan that ends early leaves unread is not cleared.
  std::fill(tags_, tags_ + WordsUsed(), 0);
  std::fill(walls_, walls_ + WordsUsed(), 0);
  std::fill(references_, references_ + WordsUsed(), 0);
  // A '<' within a tag read is the tag's.
  std::size_t afterTag = at_;
  // The blocks with neither are passed by their bits, not a branch each,
  // which pages, with tags in a block here and there, would guess wrong.
  for (std::size_t from = 0;;) {
    const std::uint64_t ahead = busy_ & ~BitsBelow(from);
    if (ahead == 0) {
      if (classified_ == all_) break;
      from = classified_;
      ClassifyMore(text);
      continue;
    }
    const std::size_t block = std::countr_zero(ahead);
    from = block + 1;
    // The next block as well, for the tags that reach into it.
    while (block + 1 >= classified_ && classified_ < all_) ClassifyMore(text);
    const std::size_t base = at_ + 64 * block;
    const BlockClasses& c = classes_[block];
    std::uint64_t stops = c.stop;
    // The tags that start in the block and end within 64 bytes, in bits of
    // it and the next one. After the plan's last block, the next one is
    // classified here alone, as every plan's last block holds a tag or two
    // that would be read byte by byte.
    BlockClasses after;
    const BlockClasses* next = nullptr;
    if (block + 1 < classified_) {
      next = &classes_[block + 1];
    } else if (base + 128 <= text.size()) {
      ClassifyBlocks(text.data() + base + 64, 1, markup_, &after);
      next = &after;
    }
    const TagBits bits{&c, next};
    const bool quick = next != nullptr && base + 74 <= text.size();
    Pair tags{};
    Pair walls{};
    for (std::uint64_t less = c.less; less != 0;) {
      const int bit = std::countr_zero(less);
      const std::size_t at = base + bit;
      less &= less - 1;
      if (at < afterTag) continue;
      std::size_t tag = kSlowTag;
      if (quick) {
        bool wall = false;
        std::uint8_t kind;
        // Only end tags are looked up: the nicks of chats are no end tags.
        const std::size_t length =
            text[at + 1] == '/'
                ? ShortTagLength(text.data() + at,
                                 bits.Of(&BlockClasses::greater).From(bit),
                                 kind)
                : 0;
        tag = length != 0 ? TagOfKind(kind, at + length, wall)
                          : QuickTag(text, at, bit, bits, wall);
        if (tag != kSlowTag && tag != 0) {
          const Pair range = Pair::Of(tag - at, bit);
          tags.Add(range, ~std::uint64_t{0});
          walls.Add(range, wall ? ~std::uint64_t{0} : 0);
          afterTag = tag;
          continue;
        }
      }
      // TagAt's own: the one above stays in a register.
      bool wall = false;
      if (tag == kSlowTag) {
        if (at + 1 < text.size() && !MayOpenTag(text[at + 1])) continue;
        tag = TagAt(text, at, wall);
      }
      if (tag == 0) {
        stops |= std::uint64_t{1} << bit;
        break;
      }
      SetRange(tags_, at, tag);
      if (wall) SetRange(walls_, at, tag);
      afterTag = tag;
    }
    tags_[block] |= tags.low;
    tags_[block + 1] |= tags.high;
    walls_[block] |= walls.low;
    walls_[block + 1] |= walls.high;
    if (stops != 0) stops = TakeWordStops(text, block, stops);
    if (stops != 0) {
      count_ = classified_;
      return base + std::countr_zero(stops);
    }
  }
  count_ = all_;
  return at_ + 64 * all_;
}

// Takes the stops of a block out of tags that are bytes of words: control
// codes but the form feed, a blank of its own, which a browser draws as
// characters, the lead bytes of characters other than the no-break space,
// an '&' that opens no reference, and references of a character that a
// word holds as one byte of its class, within the blocks classified.
// Gives the stops left.
std::uint64_t BlockText::TakeWordStops(std::string_view text, std::size_t block,
                                       std::uint64_t stops) {
  const std::size_t base = at_ + 64 * block;
  for (; stops != 0; stops &= stops - 1) {
    const std::size_t at = base + std::countr_zero(stops);
    // Past the text lies the padding's.
    if (at >= text.size() || Bit(tags_, at)) break;
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 && byte != '\f') continue;
    // A lead byte of a character other than the no-break space is a word's.
    if (byte == 0xC2 && at + 1 < text.size() && text[at + 1] != '\xA0')
      continue;
    if (byte != '&') break;
    const Reference reference = ReferenceAt(text.substr(at));
    // An '&' that opens no reference is a byte of a word, as in plain text.
    if (reference.kind == Reference::Kind::kNone) continue;
    if (reference.kind != Reference::Kind::kReference ||
        !IsWordReference(reference.code) ||
        at + reference.length > at_ + 64 * classified_)
      break;
    SetRange(references_, at, at + reference.length);
  }
  return stops;
}

// The ASCII letters and digits of a block, looked at only here, near the
// end of the blocks.
std::uint64_t BlockText::Alnum(std::string_view text, std::size_t block) const {
  return AlnumOf(simd::Block<64>(
      block == padded_ ? padding_ : text.data() + at_ + 64 * block));
}

// The last clean point after at_ and up to limit, or at_.
std::size_t BlockText::LastCleanBefore(std::string_view text,
                                       std::size_t limit) const {
  if (limit <= at_) return at_;
  std::size_t block = (limit - at_ - 1) / 64 + 1;
  std::uint64_t alnum = 0;
  for (bool first = true; block-- > 0; first = false) {
    const std::uint64_t a = (first ? Alnum(text, block) : alnum) &
                            ~(tags_[block] | references_[block]);
    // The five bytes before at_ are letters or digits, unless a wall.
    alnum = block != 0   ? Alnum(text, block - 1)
            : afterWall_ ? 0
                         : ~std::uint64_t{0};
    std::uint64_t clean = RunsOfFive(a, alnum);
    const std::size_t base = at_ + 64 * block;
    // Bit i: the point after byte i, which must not pass limit.
    clean &= BitsBelow(std::min<std::size_t>(64, limit - base));
    if (clean != 0) return base + 64 - std::countl_zero(clean);
  }
  return at_;
}

// The end of the last wall that ends after from and by limit, or from: the
// blocks before from are not looked at.
std::size_t BlockText::LastWallEndAfter(std::size_t from,
                                        std::size_t limit) const {
  // Walls that the limit cuts, ended by a stop within or past the blocks,
  // and those right before them, are none.
  if (Bit(walls_, limit)) limit = AfterLast(walls_, limit, true);
  if (limit <= from) return from;
  const std::size_t first = (from - at_) / 64;
  std::size_t block = (limit - at_) / 64;
  std::uint64_t left = walls_[block] & BitsBelow((limit - at_) % 64);
  while (left == 0) {
    if (block <= first) return from;
    left = walls_[--block];
  }
  return std::max(from, at_ + 64 * block + 64 - std::countl_zero(left));
}

bool BlockText::Plan(std::string_view text, std::size_t at, bool afterWall) {
  at_ = at;
  afterWall_ = afterWall;
  padded_ = kBlocks;
  stop_ = Classify(text);
  const std::size_t clean = LastCleanBefore(text, stop_);
  end_ = LastWallEndAfter(clean, stop_);
  endsAfterWall_ = end_ > clean;
  if (end_ == at_) {
    endsAfterWall_ = afterWall;
    return false;
  }
  Separators();
  Decide(text);
  Runs();
  return true;
}

// The byte after the last one before at whose bit is set, or with clear
// whose bit is clear; at_ when there is none.
[[gnu::always_inline]] inline std::size_t BlockText::AfterLast(
    const std::uint64_t* bits, std::size_t at, bool clear) const {
  const std::uint64_t flip = clear ? ~std::uint64_t{0} : 0;
  std::size_t block = (at - at_) / 64;
  std::uint64_t left = (bits[block] ^ flip) & BitsBelow((at - at_) % 64);
  while (left == 0) {
    if (block == 0) return at_;
    left = bits[--block] ^ flip;
  }
  return at_ + 64 * block + 64 - std::countl_zero(left);
}

// Whether the run of tags of text from first, a bit of block, ends before
// a blank or a block's tag; false when it reaches past the next block.
[[gnu::always_inline]] inline bool BlockText::TagsEndBetween(
    std::size_t block, std::uint64_t tags, std::uint64_t first) const {
  const std::uint64_t after = (tags + first) & ~tags;
  // Past the blocks classified, nothing is known.
  const bool last = block + 1 >= count_;
  const std::size_t next = last ? block : block + 1;
  const std::uint64_t nextTags = tags_[next] & ~walls_[next];
  const std::uint64_t nextAfter = (nextTags + 1) & ~nextTags;
  const std::uint64_t reachesNext = after == 0 && !last ? ~std::uint64_t{0} : 0;
  return ((after & between_[block]) |
          (nextAfter & between_[next] & reachesNext)) != 0;
}

// The bytes between words: blanks, tags of blocks, and tags of text after
// a blank. Tags of text after a word's byte are the word's, which is looked
// at, and so are those after a block's tag: a word that may have no
// characters.
LUMVIK_MASK_WORK void BlockText::Separators() {
  std::fill(tagged_, tagged_ + WordsUsed(), 0);
  // Past the blocks classified the stretches end, where a tag that runs on
  // past them is followed no further.
  std::fill(between_ + count_, between_ + WordsUsed(), 0);
  // Most plans of prose hold no tag. In those of pages, blocks with tags
  // and without come in no order a branch could guess, and take the same
  // steps.
  if (std::all_of(tags_, tags_ + count_,
                  [](std::uint64_t tags) { return tags == 0; })) {
    for (std::size_t block = 0; block < count_; ++block) {
      gaps_[block] = between_[block] = classes_[block].blank;
      feeds_[block] = classes_[block].feed;
      if (references_[block] != 0) MarkReferences(block);
    }
    return;
  }
  // First the stretches of every block, in a pass without a branch that a
  // page's tags could mislead; then the words that tags of text start in,
  // one tag at a time, as the next block's stretches are known.
  std::uint64_t lefts[kBlocks];
  std::uint64_t withLefts = 0;
  std::uint64_t withReferences = 0;
  std::uint64_t before = 0;
  std::uint64_t gapBefore = 0;
  bool carry = false;
  // Tags that start past end_ join no stretch and start no word: limit
  // holds the bytes before it, all of them but in the last blocks.
  const auto stretches = [&](std::size_t block, std::uint64_t limit)
      __attribute__((always_inline)) {
    gaps_[block] = classes_[block].blank & ~tags_[block];
    feeds_[block] = classes_[block].feed & ~tags_[block];
    const std::uint64_t tags = tags_[block] & ~walls_[block];
    const std::uint64_t starts = tags & ~((tags << 1) | (before >> 63));
    // After a gap, tags go with the stretch between words.
    const std::uint64_t afterGap =
        starts & ((gaps_[block] << 1) | (gapBefore >> 63)) & limit;
    before = tags;
    gapBefore = gaps_[block];
    between_[block] =
        gaps_[block] | walls_[block] | Fill(tags, afterGap, carry);
    lefts[block] = starts & ~afterGap & limit;
    withLefts |= std::uint64_t{lefts[block] != 0} << block;
    withReferences |= std::uint64_t{references_[block] != 0} << block;
  };
  const std::size_t whole = std::min(count_, (end_ - at_) / 64);
  std::size_t block = 0;
  for (; block < whole; ++block) stretches(block, ~std::uint64_t{0});
  for (; block < count_; ++block) {
    const std::size_t base = at_ + 64 * block;
    stretches(block, end_ > base ? BitsBelow(end_ - base) : 0);
  }
  for (; withLefts != 0; withLefts &= withLefts - 1) {
    const std::size_t block = std::countr_zero(withLefts);
    const std::size_t base = at_ + 64 * block;
    const std::uint64_t tags = tags_[block] & ~walls_[block];
    for (std::uint64_t left = lefts[block]; left != 0; left &= left - 1) {
      const int bit = std::countr_zero(left);
      // Mostly the word starts in the block; one that starts before at_ has
      // five letters or digits.
      const std::uint64_t below = between_[block] & BitsBelow(bit);
      const std::size_t word = below != 0
                                   ? base + 64 - std::countl_zero(below)
                                   : AfterLast(between_, base + bit, false);
      // Tags alone, from the word's start to the stretch after them, show
      // nothing to tie: as on pages an image's tags beside it.
      const bool tagsAlone = (word == base + bit) &
                             TagsEndBetween(block, tags, left & (~left + 1));
      const std::size_t at = word - at_;
      const bool tagged = (word > at_ || afterWall_) && !tagsAlone;
      tagged_[at / 64] |= std::uint64_t{tagged} << (at % 64);
    }
  }
  for (; withReferences != 0; withReferences &= withReferences - 1)
    MarkReferences(std::countr_zero(withReferences));
}

// The words with references in a block, whose characters TaggedTie reads.
void BlockText::MarkReferences(std::size_t block) {
  const std::uint64_t references = references_[block];
  const std::size_t base = at_ + 64 * block;
  const std::uint64_t limit = end_ > base ? BitsBelow(end_ - base) : 0;
  const std::uint64_t before = block == 0 ? 0 : references_[block - 1];
  for (std::uint64_t starts =
           references & ~((references << 1) | (before >> 63)) & limit;
       starts != 0; starts &= starts - 1) {
    const std::size_t word =
        AfterLast(between_, base + std::countr_zero(starts), false);
    if (word > at_ || afterWall_) Set(tagged_, word - at_);
  }
}

// The tie of a word with tags in it, from the bytes that a reader sees; a
// byte that would go on a UTF-8 sequence from before a tag stands alone.
WordTie BlockText::TaggedTie(std::string_view text, std::size_t start,
                             std::size_t& end) const {
  char visible[kLongestTyingWord];
  int count = 0;
  bool afterTag = false;
  for (end = start; end < end_;) {
    // The word's bytes among the next 64, and of those the ones shown.
    const std::uint64_t between = Window(between_, end);
    const std::size_t length = std::min<std::size_t>(
        end_ - end, between == 0 ? 64 : std::countr_zero(between));
    if (length == 0) break;
    const std::uint64_t tags = Window(tags_, end);
    const std::uint64_t references = Window(references_, end);
    const std::uint64_t afterTags = (tags << 1) | (afterTag ? 1 : 0);
    for (std::uint64_t shown = ~tags & BitsBelow(length); shown != 0;
         shown &= shown - 1) {
      const int bit = std::countr_zero(shown);
      const char c = text[end + bit];
      char byte = c;
      if ((references >> bit) & 1) {
        // Of a reference, its '&' stands for its character.
        if (c != '&') continue;
        byte = ByteOfClass(ClassOf(ReferenceAt(text.substr(end + bit)).code));
      } else if (((afterTags >> bit) & 1) != 0 &&
                 (static_cast<unsigned char>(c) & 0xC0) == 0x80) {
        byte = 'a';
      }
      if (count == kLongestTyingWord) return WordTie::kNone;
      visible[count++] = byte;
      // A word of more than one character that starts with one of ASCII
      // other than a mark ties nothing, as TieOf would find.
      const auto first = static_cast<unsigned char>(visible[0]);
      if (count == 2 && first < 0x80 && !kMayStartMarks[first])
        return WordTie::kNone;
    }
    afterTag = ((tags >> (length - 1)) & 1) != 0;
    end += length;
    if (length < 64) break;
  }
  if (end == end_ || count == 0) return WordTie::kNone;
  return TieOf({visible, static_cast<std::size_t>(count)});
}

// Whether a tagged word shows, after its first tags, an ASCII byte other
// than a mark and then another byte, neither of a reference: it ties
// nothing, as TaggedTie would find, read here from the bits alone.
[[gnu::always_inline]] inline bool BlockText::ShowsTwoFromAscii(
    std::string_view text, std::size_t start) const {
  const std::uint64_t tags = Window(tags_, start);
  const int first = std::countr_one(tags);
  if (first >= 63 || start + first + 1 >= end_) return false;
  const std::uint64_t both = std::uint64_t{3} << first;
  const std::uint64_t notShown =
      Window(references_, start) | Window(between_, start);
  if ((tags & both) != 0 || (notShown & (both | BitsBelow(first))) != 0)
    return false;
  const auto byte = static_cast<unsigned char>(text[start + first]);
  return byte < 0x80 && !kMayStartMarks[byte];
}

// The first byte of the gap that ends before word, where the word before it
// ends: tied, as the word ties the gap before it.
void BlockText::TieBefore(std::string_view text, std::size_t word) {
  // Right after a wall no word stands before.
  if (word == at_) return;
  const std::size_t start = AfterLast(between_, word - 1, true);
  // Tags alone after a block's tag are a word without characters, which
  // ties nothing and is tied to nothing.
  std::size_t at = start;
  for (; at > at_ && !IsBetween(at - 1); --at)
    if (!Bit(tags_, at - 1)) break;
  // The word before it starts before at_ or has a byte that is no tag's,
  // and does not end where a browser may break before the entity.
  if (at == at_ ? afterWall_ : IsBetween(at - 1)) return;
  if (!BreaksAfter(text, at)) Set(tied_, start - at_);
}

// Ties the gap before each of marks, standing closing marks and dashes of a
// block.
void BlockText::TieBeforeMarks(std::string_view text, std::size_t block,
                               std::uint64_t marks) {
  const std::size_t base = at_ + 64 * block;
  for (; marks != 0; marks &= marks - 1) {
    const int bit = std::countr_zero(marks);
    // Mostly the word before ends in the block, which holds no tag.
    const std::uint64_t wordBefore = ~between_[block] & BitsBelow(bit);
    if (tags_[block] != 0 || wordBefore == 0) {
      TieBefore(text, base + bit);
      continue;
    }
    const int gap = 64 - std::countl_zero(wordBefore);
    if (!BreaksAfter(text, base + gap)) Set(tied_, 64 * block + gap);
  }
}

// Finds the words that may tie, and ties the gaps beside them.
LUMVIK_MASK_WORK void BlockText::Decide(std::string_view text) {
  const std::size_t blocks = (end_ - at_ + 63) / 64;
  // The words that may tie, of each block, found first: the ties they make
  // are only added to tied_, which the bits of the blocks do not read.
  std::uint64_t candidates[kBlocks];
  std::uint64_t withCandidates = 0;
  // Seldom, standing marks whose gap before is not tied at once: walked
  // once the bits are done, out of their way.
  std::uint64_t standing[kBlocks];
  std::uint64_t withStanding = 0;
  // The byte before at_ is a letter or digit, or a wall; past the plan,
  // blanks.
  std::uint64_t before = afterWall_ ? ~std::uint64_t{0} : 0;
  // The ties of standing letters that fall in the next block.
  std::uint64_t tiedAfter = 0;
  // The bits of a block that the block before reads too, taken once.
  struct Ahead {
    std::uint64_t blank;
    std::uint64_t closes;
    std::uint64_t closesOrHigh;
    std::uint64_t openingOrHigh;
  };
  const auto aheadOf = [&](std::size_t block) {
    const BlockClasses& c = classes_[block];
    const std::uint64_t closes = c.closing & ~c.dashes;
    return Ahead{between_[block], closes, closes | c.high, c.opening | c.high};
  };
  // Past the blocks classified, any byte may follow.
  constexpr std::uint64_t kAll = ~std::uint64_t{0};
  constexpr Ahead kPast{kAll, kAll, kAll, kAll};
  const auto decideBlock = [&](std::size_t block, const Ahead& now,
                               const Ahead& next, std::uint64_t limit)
      __attribute__((always_inline)) {
    const BlockClasses& c = classes_[block];
    const std::uint64_t blank = now.blank;
    // Whether the byte n bytes on is a blank, in this block or the next.
    const Pair blanks{blank, next.blank};
    const std::uint64_t blankAt1 = blanks.From(1);
    const std::uint64_t blankAt2 = blanks.From(2);
    const std::uint64_t blankAt3 = blanks.From(3);
    const std::uint64_t blankAt4 = blanks.From(4);
    const std::uint64_t starts = ~blank & ((blank << 1) | (before >> 63));
    const std::uint64_t single = starts & blankAt1;
    // At the start of a word of more than one byte, one of up to four,
    // whose end may lie in the next block.
    const std::uint64_t shortWords = blankAt2 | blankAt3 | blankAt4;
    // A word of two bytes above 0x7F and then an ASCII one holds two
    // characters or more: unless a lead byte of a mark starts it, it ties
    // nothing.
    const std::uint64_t ofTwoCharacters =
        (c.high >> 1) & (~(c.high | blank) >> 2);
    const std::uint64_t untagged = ~tagged_[block] & limit;
    // Words of one byte tie the gap after them, but standing closing marks
    // and dashes, which tie the gap before.
    const std::uint64_t letters = single & ~c.closing & untagged;
    // Standing closing marks and dashes, and words of two to four ASCII
    // closing marks but dashes within the block, tie the gap before.
    // Mostly that gap is one blank after a byte of the block that is no
    // tag's and ends a word in neither a dash nor a character of three
    // bytes or more, where no line breaks: that blank is tied at once. A
    // word of closing marks is read up to the first blank after one: where
    // that ends no such word, a standing mark starts it, tied at once too.
    const std::uint64_t marks = single & c.closing & untagged;
    const std::uint64_t closes = now.closes;
    const std::uint64_t ofCloses =
        starts & closes & (closes >> 1) & untagged &
        (blankAt2 | ((closes >> 2) & (blankAt3 | ((closes >> 3) & blankAt4))));
    const std::uint64_t lastHolds =
        ~(blank | tags_[block]) &
        (~(c.dashes | c.high) | (c.high & (c.high << 1) & (~c.high << 2)));
    const std::uint64_t tiedAtOnce = (marks | ofCloses) & (lastHolds << 2);
    tied_[block] = tiedAfter | (letters << 1) | (tiedAtOnce >> 1);
    tiedAfter = letters >> 63;
    standing[block] = marks & ~tiedAtOnce;
    withStanding |= std::uint64_t{standing[block] != 0} << block;
    // Longer words that may tie: those of marks that open or close, and
    // short ones of bytes above 0x7F. After an ASCII closing mark but a
    // dash, such a word goes on with another such mark or a byte above
    // 0x7F; after an opening one, with a mark of its kind, a byte above
    // 0x7F or its last byte, before a blank.
    const std::uint64_t ofMarks =
        (closes & Pair{now.closesOrHigh, next.closesOrHigh}.From(1)) |
        (c.opening &
         (Pair{now.openingOrHigh, next.openingOrHigh}.From(1) | blankAt2));
    candidates[block] =
        (tagged_[block] & limit) |
        (starts & ~single &
         (ofMarks | (c.high & shortWords & ~ofTwoCharacters) | c.leads) &
         untagged & ~tiedAtOnce);
    withCandidates |= std::uint64_t{candidates[block] != 0} << block;
    before = blank;
  };
  // Every block but the last is whole and has another after it.
  Ahead now = aheadOf(0);
  for (std::size_t block = 0; block + 1 < blocks; ++block) {
    const Ahead next = aheadOf(block + 1);
    decideBlock(block, now, next, kAll);
    now = next;
  }
  decideBlock(blocks - 1, now, blocks < count_ ? aheadOf(blocks) : kPast,
              BitsBelow(end_ - at_ - 64 * (blocks - 1)));
  tied_[blocks] = tiedAfter;
  for (; withStanding != 0; withStanding &= withStanding - 1) {
    const std::size_t block = std::countr_zero(withStanding);
    TieBeforeMarks(text, block, standing[block]);
  }
  // Then the candidates, block by block from their bits: on pages, blocks
  // with and without come in no order a branch could guess.
  for (; withCandidates != 0; withCandidates &= withCandidates - 1) {
    const std::size_t block = std::countr_zero(withCandidates);
    const std::size_t base = at_ + 64 * block;
    for (std::uint64_t left = candidates[block]; left != 0; left &= left - 1) {
      const int bit = std::countr_zero(left);
      const std::size_t start = base + bit;
      if ((tagged_[block] >> bit) & 1) {
        if (ShowsTwoFromAscii(text, start)) continue;
        std::size_t end;
        const WordTie tie = TaggedTie(text, start, end);
        if (tie == WordTie::kAfter) {
          TieAfter(end);
        } else if (tie == WordTie::kBefore) {
          TieBefore(text, start);
        }
        continue;
      }
      const std::size_t end = start + std::countr_zero(Window(between_, start));
      // A word that reaches end_ is one of five letters or more.
      if (end >= end_ || end - start > kLongestTyingWord) continue;
      const WordTie tie = TieOf(text.substr(start, end - start));
      if (tie == WordTie::kAfter) {
        TieAfter(end);
      } else if (tie == WordTie::kBefore) {
        TieBefore(text, start);
      }
    }
  }
}

// How each stretch between words is written: tied, its first blank as one
// entity, its other blanks gone and its tags as they are; untied, with
// joined lines, each gap with a line feed as one space; else as it is.
LUMVIK_MASK_WORK void BlockText::Runs() {
  const std::size_t blocks = (end_ - at_ + 63) / 64;
  // Once more, untied, when a stretch started in a block joined as tied.
  if (joined_) {
    if (!Drops<true>(blocks)) Drops<true>(blocks);
  } else {
    Drops<false>(blocks);
  }
}

// The bytes of the stretches that go, and those written as one space. No
// tie crosses a block's tag: a tied stretch that holds one is untied as it
// is met; false when it started in a block already joined as tied. Built
// apart for lines kept, whose loop is short enough to hold the carry of the
// ties in a register.
template <bool kJoined>
inline bool BlockText::Drops(std::size_t blocks) {
  // Each block's words are stored whole as it is met, not added to.
  drop_[blocks] = 0;
  space_[blocks] = 0;
  if constexpr (!kJoined) std::fill(space_, space_ + blocks, 0);
  bool carry = false;
  bool blanksCarry = false;
  bool joinedTied = false;
  std::uint64_t gapsBefore = 0;
  std::uint64_t fromFeedBefore = 0;
  std::uint64_t aloneBefore = 0;
  // Seldom, blanks stand before a gap's first line feed: those gaps are
  // walked once the bits are done, out of their way.
  std::uint64_t afterBlanksOf[kBlocks];
  std::uint64_t withAfterBlanks = 0;
  const std::size_t length = end_ - at_;
  for (std::size_t block = 0; block < blocks; ++block) {
    std::uint64_t tied = Fill(between_[block], tied_[block], carry);
    if ((tied & walls_[block]) != 0) {
      const Unwalled unwalled = Unwall(block, tied, carry);
      tied = unwalled.tied;
      carry = unwalled.carry;
      if (unwalled.before) joinedTied = kJoined;
    }
    const std::uint64_t gaps = gaps_[block];
    const std::uint64_t tiedDrops = tied & gaps & ~tied_[block];
    if constexpr (!kJoined) {
      drop_[block] = tiedDrops;
      continue;
    }
    const std::uint64_t untied = ~tied & BitsBelow(length - 64 * block);
    // Each gap from its first line feed on: what is not the blanks it
    // starts with.
    const std::uint64_t blanks = gaps & ~feeds_[block];
    const std::uint64_t gapStarts = gaps & ~((gaps << 1) | (gapsBefore >> 63));
    const std::uint64_t fromFeed =
        gaps & ~Fill(blanks, gapStarts & blanks, blanksCarry);
    const std::uint64_t firstFeeds =
        fromFeed & ~((fromFeed << 1) | (fromFeedBefore >> 63)) & untied;
    const std::uint64_t afterBlanks =
        firstFeeds & ((gaps << 1) | (gapsBefore >> 63));
    // Untied, a longer gap with a line feed is one space.
    const std::uint64_t alone = firstFeeds & ~afterBlanks;
    drop_[block] = tiedDrops | (fromFeed & ~firstFeeds & untied);
    space_[block] = alone & (fromFeed >> 1);
    if ((aloneBefore >> 63) != 0 && (fromFeed & 1) != 0)
      space_[block - 1] |= aloneBefore & ~(~std::uint64_t{0} >> 1);
    aloneBefore = alone;
    fromFeedBefore = fromFeed;
    gapsBefore = gaps;
    afterBlanksOf[block] = afterBlanks;
    withAfterBlanks |= std::uint64_t{afterBlanks != 0} << block;
  }
  for (; withAfterBlanks != 0; withAfterBlanks &= withAfterBlanks - 1) {
    const std::size_t block = std::countr_zero(withAfterBlanks);
    const std::size_t base = at_ + 64 * block;
    for (std::uint64_t left = afterBlanksOf[block]; left != 0;
         left &= left - 1) {
      const std::size_t gap =
          AfterLast(gaps_, base + std::countr_zero(left), true);
      Set(space_, gap - at_);
      SetRange(drop_, gap + 1, Span(gaps_, gap));
    }
  }
  return !joinedTied;
}

// Unties the stretches of tied, the tied bytes of a block, that hold a
// block's tag, and takes their bytes out of what the blocks before drop;
// before when one starts in a block before. A stretch that goes on past the
// block takes the carry. Given back by value, so that the carry stays in a
// register through the blocks that hold no such stretch.
BlockText::Unwalled BlockText::Unwall(std::size_t block, std::uint64_t tied,
                                      bool carry) {
  const std::size_t base = at_ + 64 * block;
  bool before = false;
  for (std::uint64_t walled = tied & walls_[block]; walled != 0;) {
    const std::size_t at = base + std::countr_zero(walled);
    const std::size_t start = AfterLast(between_, at, true);
    const std::size_t end = Span(between_, at);
    tied_[(start - at_) / 64] &= ~(std::uint64_t{1} << ((start - at_) % 64));
    // Mostly the stretch starts in the block.
    if (start < base) {
      const std::size_t first = (start - at_) / 64;
      drop_[first] &= BitsBelow((start - at_) % 64);
      std::fill(drop_ + first + 1, drop_ + block, 0);
      before = true;
    }
    const std::uint64_t stretch =
        BitsBelow(end - base) & ~BitsBelow(start > base ? start - base : 0);
    tied &= ~stretch;
    walled &= ~stretch;
    if (end > base + 64) carry = false;
  }
  return {tied, carry, before};
}

void BlockText::Write(std::string_view text, std::string& out) {
  const char* end =
      joined_ ? WriteBlocks<true>(text) : WriteBlocks<false>(text);
  out.append(written_, static_cast<std::size_t>(end - written_));
}

// Joined, every line break that is left is written as a space as the block
// is first copied: those of tags stop the blocks.
template <bool kJoined>
char* BlockText::WriteBlocks(std::string_view text) {
  // What an event writes at its byte: one space, or the entity when it is
  // tied; at the first byte of a gap that goes it is written over.
  static constexpr char kWritten[2][8] = {{' '},
                                          {'&', 'n', 'b', 's', 'p', ';'}};
  static_assert(kEntity.size() == 6);
  char* to = written_;
#if defined(__x86_64__)
  if (WritesBlocksAtOnce()) {
    return WriteBlocksVbmi2({text.data() + at_, end_ - at_, padded_, padding_,
                             tied_, drop_, space_},
                            kJoined, to);
  }
#endif
  for (std::size_t base = at_, block = 0; base < end_; base += 64, ++block) {
    const char* from = block == padded_ ? padding_ : text.data() + base;
    const std::size_t length = std::min<std::size_t>(64, end_ - base);
    const std::uint64_t tied = tied_[block];
    const std::uint64_t drop = drop_[block];
    const std::uint64_t written = tied | space_[block];
    // Each event writes at its byte and drops the run of bytes after it
    // that go; a run that follows no event is an event of its own. So the
    // events are known before the first is written, and each copy starts
    // at most 64 bytes on.
    std::uint64_t events =
        (written | (drop & ~((written | drop) << 1))) & BitsBelow(length);
    // After each event the rest of the block is written again, where the
    // event leaves it: every copy is of 64 bytes, and what lies past the
    // block is written over later. The copies read the text where 64 bytes
    // follow the block and no line break is to change, else a copy of it.
    char bytes[128];
    const char* rest = from;
    if constexpr (kJoined) {
      const simd::Block<64> copied(from);
      copied.StoreReplacing(to, '\n', '\r', ' ');
      if (events == 0) {
        to += length;
        continue;
      }
      copied.StoreReplacing(bytes, '\n', '\r', ' ');
      rest = bytes;
    } else {
      std::memcpy(to, from, 64);
      if (events == 0) {
        to += length;
        continue;
      }
      if (block == padded_ || base + 128 > text.size()) {
        std::memcpy(bytes, from, 64);
        rest = bytes;
      }
    }
    // Byte i of the block goes to at + i.
    char* at = to;
    do {
      const int event = std::countr_zero(events);
      events &= events - 1;
      const bool tie = (tied >> event) & 1;
      const int kept = (written >> event) & 1;
      std::memcpy(at + event, kWritten[tie], 8);
      const int gone = std::countr_one((drop >> event) >> kept);
      const int widened = tie ? static_cast<int>(kEntity.size()) - 1 : 0;
      at += widened - gone;
      const int next = event + kept + gone;
      std::memcpy(at + next, rest + next, 64);
    } while (events != 0);
    to = at + length;
  }
  return to;
}

std::size_t BlockText::Run(std::string_view text, std::string& out) {
  while (true) {
    Write(text, out);
    // A stop within the blocks ends the run; else the next blocks go on.
    if (stop_ < at_ + 64 * count_ || end_ == text.size()) return end_;
    if (!Plan(text, end_, endsAfterWall_)) return at_;
  }
}

}  // namespace lumvik::detail
