#include "detail/block_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "detail/characters.h"
#include "detail/simd.h"
#include "detail/ties.h"

namespace lumvik::detail {

namespace {

constexpr std::string_view kEntity = "&nbsp;";

bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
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

std::size_t BlockText::NextClean(std::string_view text, std::size_t from) {
  std::size_t run = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    run = IsAlnum(text[i]) ? run + 1 : 0;
    if (run >= 5 && i + 1 > from) return i + 1;
  }
  return text.size();
}

// Classifies the blocks from first on, a few at a time, up to the first
// byte left to the line joiner: a stop, or a '<' that may open markup.
// Gives that byte, or the end of the blocks when none.
std::size_t BlockText::Classify(std::string_view text, std::size_t first) {
  constexpr std::size_t kGroup = 4;
  const std::size_t left = text.size() - at_;
  const std::size_t whole = std::min(kBlocks, left / 64);
  const std::size_t all = std::min(kBlocks, (left + 63) / 64);
  for (std::size_t block = first; block < all;) {
    const std::size_t group = std::min(kGroup, all - block);
    if (block + group <= whole) {
      ClassifyBlocks(text.data() + at_ + 64 * block, group, markup_,
                     classes_ + block);
    } else {
      if (block < whole) {
        ClassifyBlocks(text.data() + at_ + 64 * block, whole - block, markup_,
                       classes_ + block);
      }
      // Past the text, control codes, which stop the blocks.
      padded_ = whole;
      std::memset(padding_, '\x01', sizeof padding_);
      std::memcpy(padding_, text.data() + at_ + 64 * whole, left - 64 * whole);
      ClassifyBlocks(padding_, 1, markup_, classes_ + whole);
    }
    for (const std::size_t end = block + group; block < end; ++block) {
      const std::size_t base = at_ + 64 * block;
      std::uint64_t stops = classes_[block].stop;
      for (std::uint64_t less = classes_[block].less; less != 0;
           less &= less - 1) {
        const std::size_t next = base + std::countr_zero(less) + 1;
        if (next >= text.size() || MayOpenTag(text[next]))
          stops |= less & -less;
      }
      if (stops != 0) {
        count_ = end;
        return base + std::countr_zero(stops);
      }
    }
  }
  count_ = all;
  return at_ + 64 * all;
}

// The last clean point after at_ and up to limit, or at_.
std::size_t BlockText::LastCleanBefore(std::size_t limit) const {
  if (limit <= at_) return at_;
  for (std::size_t block = (limit - at_ - 1) / 64 + 1; block-- > 0;) {
    const std::uint64_t a = classes_[block].alnum;
    // The five bytes before at_ are letters or digits.
    const std::uint64_t before =
        block == 0 ? ~std::uint64_t{0} : classes_[block - 1].alnum;
    std::uint64_t clean = a;
    for (int n = 1; n <= 4; ++n) clean &= (a << n) | (before >> (64 - n));
    const std::size_t base = at_ + 64 * block;
    // Bit i: the point after byte i, which must not pass limit.
    clean &= BitsBelow(std::min<std::size_t>(64, limit - base));
    if (clean != 0) return base + 64 - std::countl_zero(clean);
  }
  return at_;
}

bool BlockText::Plan(std::string_view text, std::size_t at) {
  at_ = at;
  padded_ = kBlocks;
  stop_ = Classify(text, 0);
  end_ = LastCleanBefore(stop_);
  if (end_ == at_) return false;
  Decide(text);
  Runs(text);
  return true;
}

// The first byte of the gap that ends before word, where the word before it
// ends: tied, as the word ties the gap before it.
void BlockText::TieBefore(std::string_view text, std::size_t word) {
  std::size_t start = word - 1;
  while (IsBlank(text[start - 1])) --start;
  Set(tied_, start - at_);
}

// Finds the words that may tie, and ties the gaps beside them.
void BlockText::Decide(std::string_view text) {
  const std::size_t blocks = (end_ - at_ + 63) / 64;
  std::fill(tied_, tied_ + blocks + 1, 0);
  // The byte before at_ is a letter or digit; past the plan, blanks.
  std::uint64_t before = 0;
  for (std::size_t block = 0; block < blocks; ++block) {
    const BlockClasses& c = classes_[block];
    const std::uint64_t blank = c.blank;
    const std::uint64_t next =
        block + 1 < count_ ? classes_[block + 1].blank : ~std::uint64_t{0};
    const std::uint64_t starts = ~blank & ((blank << 1) | (before >> 63));
    const std::uint64_t ends = ~blank & ((blank >> 1) | (next << 63));
    // Words of up to four bytes, whose end may lie in the next block.
    const std::uint64_t nextEnds =
        ~next & ((next >> 1) | std::uint64_t{1} << 63);
    std::uint64_t shortWords = ends;
    for (int n = 1; n <= 3; ++n)
      shortWords |= (ends >> n) | (nextEnds << (64 - n));
    const std::uint64_t single = starts & ends;
    const std::size_t base = at_ + 64 * block;
    std::uint64_t candidates =
        (single | (starts & ((shortWords & c.high) | c.marks))) &
        BitsBelow(end_ - base);
    before = blank;
    for (; candidates != 0; candidates &= candidates - 1) {
      const int bit = std::countr_zero(candidates);
      const std::size_t start = base + bit;
      const char first = text[start];
      if ((single >> bit) & 1) {
        const CharacterClass k =
            kByteClasses[static_cast<unsigned char>(first)];
        if (k == CharacterClass::kDash || k == CharacterClass::kClosing) {
          TieBefore(text, start);
        } else {
          TieAfter(start + 1);
        }
        continue;
      }
      if (static_cast<unsigned char>(first) < 0x80 &&
          !kMayStartMarks[static_cast<unsigned char>(first)])
        continue;
      std::size_t end = start + 1;
      while (end < end_ && end - start <= kLongestTyingWord &&
             !IsBlank(text[end]))
        ++end;
      // A word that reaches end_ is one of five letters or more.
      if (end == end_ || end - start > kLongestTyingWord) continue;
      const WordTie tie = TieOf(text.substr(start, end - start));
      if (tie == WordTie::kAfter) {
        TieAfter(end);
      } else if (tie == WordTie::kBefore) {
        TieBefore(text, start);
      }
    }
  }
}

// How each gap of more than one byte is written: tied, one entity; with
// joined lines, a line feed in it makes it one space; else as it is.
void BlockText::Runs(std::string_view text) {
  const std::size_t blocks = (end_ - at_ + 63) / 64;
  std::fill(drop_, drop_ + blocks + 1, 0);
  std::fill(space_, space_ + blocks + 1, 0);
  std::uint64_t before = 0;
  for (std::size_t block = 0; block < blocks; ++block) {
    const std::uint64_t blank = classes_[block].blank;
    const std::uint64_t next =
        block + 1 < count_ ? classes_[block + 1].blank : 0;
    const std::uint64_t starts = blank & ~((blank << 1) | (before >> 63));
    before = blank;
    const std::size_t base = at_ + 64 * block;
    for (std::uint64_t longer =
             starts & ((blank >> 1) | (next << 63)) & BitsBelow(end_ - base);
         longer != 0; longer &= longer - 1) {
      const std::size_t start = base + std::countr_zero(longer);
      std::size_t end = start + 1;
      bool feed = text[start] == '\n';
      for (; IsBlank(text[end]); ++end) feed |= text[end] == '\n';
      const std::size_t at = start - at_;
      const bool tied = (tied_[at / 64] >> (at % 64)) & 1;
      if (!tied && !(joined_ && feed)) continue;
      if (!tied) Set(space_, at);
      for (std::size_t i = start + 1; i < end; ++i) Set(drop_, i - at_);
    }
  }
}

void BlockText::Write(std::string_view text, std::string& out) {
  char* to = written_;
  for (std::size_t base = at_, block = 0; base < end_; base += 64, ++block) {
    const char* from = block == padded_ ? padding_ : text.data() + base;
    const std::size_t length = std::min<std::size_t>(64, end_ - base);
    std::uint64_t events =
        (tied_[block] | drop_[block] | space_[block]) & BitsBelow(length);
    if (events == 0) {
      if (joined_) {
        simd::CopyReplacing<64>(to, from, '\n', ' ');
      } else {
        std::memcpy(to, from, 64);
      }
      to += length;
      continue;
    }
    char bytes[64];
    if (joined_) {
      simd::CopyReplacing<64>(bytes, from, '\n', ' ');
    } else {
      std::memcpy(bytes, from, 64);
    }
    std::size_t done = 0;
    while (events != 0) {
      const int at = std::countr_zero(events);
      std::memcpy(to, bytes + done, at - done);
      to += at - done;
      if ((tied_[block] >> at) & 1) {
        std::memcpy(to, kEntity.data(), kEntity.size());
        to += kEntity.size();
      } else if ((space_[block] >> at) & 1) {
        *to++ = ' ';
      }
      // The bytes that go after it, all at once.
      done = at + 1 + std::countr_one(at == 63 ? 0 : drop_[block] >> (at + 1));
      events &= ~BitsBelow(done);
    }
    std::memcpy(to, bytes + done, length - done);
    to += length - done;
  }
  out.append(written_, static_cast<std::size_t>(to - written_));
}

std::size_t BlockText::Run(std::string_view text, std::string& out) {
  while (true) {
    Write(text, out);
    // A stop within the blocks ends the run; else the next blocks go on.
    if (stop_ < at_ + 64 * count_ || end_ == text.size()) return end_;
    if (!Plan(text, end_)) return at_;
  }
}

}  // namespace lumvik::detail
