#include <algorithm>
#include <cstring>

#include "conversion.h"
#include "detail/ties.h"

namespace lumvik {

namespace {

constexpr std::string_view kEntity = "&nbsp;";

}  // namespace

std::string InsertHardSpaces(std::string_view text) {
  // The result is written through a pointer with room to spare: each chunk
  // is copied whole, and after each tie the rest of the chunk again, behind
  // the entity. What lies past the written end is cut off at the close.
  constexpr std::size_t kChunk = 64;
  constexpr std::size_t kRoom = kChunk * (kEntity.size() + 1) + kChunk;
  std::string result(text.size() + text.size() / 4 + kRoom, '\0');
  std::size_t written = 0;
  // Near the end, the chunk is read from a copy with zeros behind it, since
  // the copy of its rest after a tie reads one chunk further.
  char padded[2 * kChunk] = {};
  detail::ChunkBits previous{std::uint64_t{1} << 63, 0};
  for (std::size_t base = 0; base < text.size(); base += kChunk) {
    const std::size_t length = std::min(kChunk, text.size() - base);
    const char* chunk = text.data() + base;
    if (base + 2 * kChunk > text.size()) {
      std::memcpy(padded, chunk, length);
      std::memset(padded + length, 0, kChunk - length);
      chunk = padded;
    }
    const detail::ChunkBits bits = detail::Classify(chunk);
    std::uint64_t ties = detail::TiedSpaces(bits, previous, text, base);
    previous = bits;

    if (result.size() < written + kRoom) result.resize(2 * result.size());
    char* out = result.data() + written;
    std::memcpy(out, chunk, kChunk);
    for (; ties != 0; ties &= ties - 1) {
      const int space = std::countr_zero(ties);
      std::memcpy(out + space, kEntity.data(), kEntity.size());
      out += kEntity.size() - 1;
      std::memcpy(out + space + 1, chunk + space + 1, kChunk);
    }
    written = static_cast<std::size_t>(out - result.data()) + length;
  }
  result.resize(written);
  return result;
}

}  // namespace lumvik
