#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lumvik::detail {

// Calls visit(position) for every space of text, in order. Looks at eight
// bytes at a time, since most stretches between two spaces are short words.
template <class Visit>
void ForEachSpace(std::string_view text, Visit visit) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kLow7 = kOnes * 0x7F;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t block;
    std::memcpy(&block, text.data() + at, 8);
    if constexpr (std::endian::native == std::endian::big)
      block = __builtin_bswap64(block);
    // 0x80 in every byte that holds a space, exactly, 0 elsewhere.
    const std::uint64_t x = block ^ (kOnes * ' ');
    std::uint64_t spaces = ~(((x & kLow7) + kLow7) | x | kLow7);
    for (; spaces != 0; spaces &= spaces - 1)
      visit(at + static_cast<std::size_t>(std::countr_zero(spaces)) / 8);
  }
  for (; at < text.size(); ++at)
    if (text[at] == ' ') visit(at);
}

}  // namespace lumvik::detail
