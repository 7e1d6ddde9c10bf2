// The bytes that stay packed together with a compress, then spread, a piece
// at a time, with an expand that opens five bytes after each tied one,
// where "nbsp;" goes. Only these functions are built for it, and they are
// called only where the processor has it.
#include <immintrin.h>

#include <algorithm>
#include <bit>

#include "block_writer.h"
#include "ties.h"

namespace lumvik::detail {

namespace {

// The most ties a piece of up to 32 bytes holds, so that its bytes and
// entities fill a vector.
constexpr int kMostTies = 6;

// The entity's bytes after its '&', once for each tie a piece may hold.
struct Tails {
  constexpr Tails() {
    for (int i = 0; i < 5 * kMostTies; ++i) bytes[i] = "nbsp;"[i % 5];
  }
  alignas(64) char bytes[64]{};
};
constexpr Tails kTails;

#define LUMVIK_VBMI2 "avx512f,avx512bw,avx512vbmi2,bmi2,popcnt"

// The bytes of v from the nth on.
[[gnu::target(LUMVIK_VBMI2)]] inline __m512i From(__m512i v, int n) {
  return _mm512_maskz_compress_epi8(~BitsBelow(n), v);
}

// Writes the first count bytes of packed, of which ties are tied, to to;
// gives the end of what it wrote.
[[gnu::target(LUMVIK_VBMI2)]] inline char* WritePiece(__m512i packed, int count,
                                                      std::uint64_t ties,
                                                      char* to) {
  // Each tie's bit times the five bits after it, shifted by the entities
  // before; most pieces hold two ties or fewer, which are taken without a
  // branch.
  const int total = count + 5 * std::popcount(ties);
  std::uint64_t tails = (ties & (~ties + 1)) * 0x3E;
  ties &= ties - 1;
  tails |= (ties & (~ties + 1)) * (std::uint64_t{0x3E} << 5);
  ties &= ties - 1;
  for (int tie = 2; ties != 0; ties &= ties - 1, ++tie)
    tails |= (ties & (~ties + 1)) * (std::uint64_t{0x3E} << (5 * tie));
  const std::uint64_t placed = BitsBelow(total) & ~tails;
  _mm512_storeu_si512(
      to, _mm512_mask_expand_epi8(_mm512_maskz_expand_epi8(placed, packed),
                                  tails, _mm512_load_si512(kTails.bytes)));
  return to + total;
}

// Writes the first length bytes of the 64 at from to to, and gives the end
// of what it wrote; without kDrops, drop is clear and they all stay.
template <bool kJoined, bool kDrops>
[[gnu::target(LUMVIK_VBMI2), gnu::always_inline]] inline char* WriteBlock(
    const char* from, std::size_t length, std::uint64_t tied,
    std::uint64_t drop, std::uint64_t space, char* to) {
  __m512i bytes = _mm512_loadu_si512(from);
  std::uint64_t spaces = space;
  if constexpr (kJoined) {
    spaces |= _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n')) |
              _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\r'));
  }
  bytes = _mm512_mask_blend_epi8(spaces, bytes, _mm512_set1_epi8(' '));
  bytes = _mm512_mask_blend_epi8(tied, bytes, _mm512_set1_epi8('&'));
  __m512i packed = bytes;
  std::uint64_t ties = tied & BitsBelow(length);
  int count = static_cast<int>(length);
  if constexpr (kDrops) {
    const std::uint64_t kept = ~drop & BitsBelow(length);
    packed = _mm512_maskz_compress_epi8(kept, bytes);
    ties = _pext_u64(tied, kept);
    count = std::popcount(kept);
  }
  // Mostly in two halves, of the first 32 bytes kept and the rest, however
  // many were dropped: joined lines drop bytes in blocks here and there,
  // where a branch on the count would guess wrong. Else a piece with more
  // ties ends before the one past the most.
  const auto low = static_cast<std::uint32_t>(ties);
  const auto high = static_cast<std::uint32_t>(ties >> 32);
  if (std::popcount(low) <= kMostTies && std::popcount(high) <= kMostTies) {
    to = WritePiece(packed, std::min(count, 32), low, to);
    return WritePiece(From(packed, 32), std::max(count - 32, 0), high, to);
  }
  for (int done = 0; done < count;) {
    const std::uint64_t left = ties >> done;
    int piece = std::min(count - done, 32);
    if (std::popcount(left & BitsBelow(piece)) > kMostTies)
      piece = std::countr_zero(_pdep_u64(std::uint64_t{1} << kMostTies, left));
    to = WritePiece(From(packed, done), piece, left & BitsBelow(piece), to);
    done += piece;
  }
  return to;
}

// The bytes of a block that keeps them all, those of space as spaces, and
// with joined, every line break.
template <bool kJoined>
[[gnu::target(LUMVIK_VBMI2)]] inline __m512i Copied(const char* from,
                                                    std::uint64_t space) {
  const __m512i bytes = _mm512_loadu_si512(from);
  if constexpr (kJoined) {
    space |= _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n')) |
             _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\r'));
  }
  return _mm512_mask_blend_epi8(space, bytes, _mm512_set1_epi8(' '));
}

// Where the block's bytes are read.
inline const char* BytesOf(const WrittenBlocks& blocks, std::size_t block) {
  return block == blocks.padded ? blocks.padding : blocks.text + 64 * block;
}

// The bytes of the block from its bits, in turn.
template <bool kJoined, bool kDrops>
[[gnu::target(LUMVIK_VBMI2), gnu::always_inline]] inline char* WriteBlockAt(
    const WrittenBlocks& blocks, std::size_t block, char* to) {
  return WriteBlock<kJoined, kDrops>(
      BytesOf(blocks, block),
      std::min<std::size_t>(64, blocks.length - 64 * block), blocks.tied[block],
      blocks.drop[block], blocks.space[block], to);
}

// Of a group of up to 64 blocks from first on, those that keep every byte
// by their bits, and whether any drops one; bits past the text count, so
// that a last block may be taken for one with events.
struct Kinds {
  std::uint64_t whole;
  bool drops;
};
[[gnu::target(LUMVIK_VBMI2)]] inline Kinds KindsOf(const WrittenBlocks& blocks,
                                                   std::size_t first,
                                                   std::size_t group) {
  std::uint64_t whole = 0;
  __m512i dropped = _mm512_setzero_si512();
  for (std::size_t i = 0; i < group; i += 8) {
    const auto lanes = static_cast<__mmask8>(BitsBelow(group - i));
    const __m512i drop =
        _mm512_maskz_loadu_epi64(lanes, blocks.drop + first + i);
    const __m512i events = _mm512_or_si512(
        drop, _mm512_maskz_loadu_epi64(lanes, blocks.tied + first + i));
    dropped = _mm512_or_si512(dropped, drop);
    whole |= std::uint64_t{_mm512_mask_testn_epi64_mask(lanes, events, events)}
             << i;
  }
  return {whole, _mm512_test_epi64_mask(dropped, dropped) != 0};
}

// Writes the group's blocks where most keep every byte, as on most pages:
// where each block's bytes go is known from its bits alone, so those with
// an event are written first, in turn, and then the others are copied
// whole, over what those wrote past their ends. A branch per block would
// guess wrong on them.
template <bool kJoined, bool kDrops>
[[gnu::target(LUMVIK_VBMI2)]] char* WriteWholeLast(const WrittenBlocks& blocks,
                                                   std::size_t first,
                                                   std::size_t group,
                                                   std::uint64_t whole,
                                                   char* to) {
  char* starts[64];
  for (std::size_t i = 0; i < group; ++i) {
    const std::size_t block = first + i;
    const std::uint64_t kept =
        ~blocks.drop[block] & BitsBelow(blocks.length - 64 * block);
    starts[i] = to;
    to += std::popcount(kept) + 5 * std::popcount(blocks.tied[block] & kept);
  }
  for (std::uint64_t left = ~whole & BitsBelow(group); left != 0;
       left &= left - 1) {
    const int i = std::countr_zero(left);
    WriteBlockAt<kJoined, kDrops>(blocks, first + i, starts[i]);
  }
  for (std::uint64_t left = whole; left != 0; left &= left - 1) {
    const std::size_t block = first + std::countr_zero(left);
    _mm512_storeu_si512(
        starts[block - first],
        Copied<kJoined>(BytesOf(blocks, block), blocks.space[block]));
  }
  return to;
}

// Writes the group's blocks in turn.
template <bool kJoined>
[[gnu::target(LUMVIK_VBMI2)]] char* WriteInTurn(const WrittenBlocks& blocks,
                                                std::size_t first,
                                                std::size_t group, char* to) {
  for (std::size_t block = first; block < first + group; ++block)
    to = WriteBlockAt<kJoined, true>(blocks, block, to);
  return to;
}

// Where fewer blocks keep every byte, as in prose, each is written in turn.
// Most pages drop no byte at all, which saves packing what stays.
template <bool kJoined>
[[gnu::target(LUMVIK_VBMI2)]] char* Write(const WrittenBlocks& blocks,
                                          char* to) {
  const std::size_t count = (blocks.length + 63) / 64;
  for (std::size_t first = 0; first < count; first += 64) {
    const std::size_t group = std::min<std::size_t>(64, count - first);
    const Kinds kinds = KindsOf(blocks, first, group);
    if (2 * static_cast<std::size_t>(std::popcount(kinds.whole)) < group) {
      to = WriteInTurn<kJoined>(blocks, first, group, to);
    } else if (kinds.drops) {
      to = WriteWholeLast<kJoined, true>(blocks, first, group, kinds.whole, to);
    } else {
      to =
          WriteWholeLast<kJoined, false>(blocks, first, group, kinds.whole, to);
    }
  }
  return to;
}

}  // namespace

[[gnu::target(LUMVIK_VBMI2)]] char* WriteBlocksVbmi2(
    const WrittenBlocks& blocks, bool joined, char* to) {
  return joined ? Write<true>(blocks, to) : Write<false>(blocks, to);
}

}  // namespace lumvik::detail
