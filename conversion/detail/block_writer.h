// The blocks of a plan written out with their gaps' bytes dropped, their
// tied bytes as the entity and their bytes of spaces as a space, each block
// at once, where the processor has AVX-512 VBMI2. Its kernel lives in
// block_writer_vbmi2.cpp, built for those instructions alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumvik::detail {

// The length bytes of a plan from text, in blocks of 64, the one at padded
// read from padding; bit i of a block's words for its byte i.
struct WrittenBlocks {
  const char* text;
  std::size_t length;
  std::size_t padded;
  const char* padding;
  const std::uint64_t* tied;
  const std::uint64_t* drop;
  const std::uint64_t* space;
};

// Whether the processor writes blocks at once.
bool WritesBlocksAtOnce();

// Writes the blocks to to, and gives the end of what it wrote; with joined,
// line breaks become spaces. It writes up to 64 bytes past that end.
char* WriteBlocksVbmi2(const WrittenBlocks& blocks, bool joined, char* to);

}  // namespace lumvik::detail
