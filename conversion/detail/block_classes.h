// The classes of whole 64-byte blocks as bit masks, bit i for byte i, in
// one call for many blocks, with the best instructions the processor has:
// AVX2 or SSE2 on x86-64, plain code elsewhere. The kernels live in
// block_classes_*.cpp, each built for its instructions alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumvik::detail {

struct BlockClasses {
  // Spaces, tabs and line feeds: the blanks of a gap.
  std::uint64_t blank;
  std::uint64_t feed;
  // What the block path leaves to the byte path: control codes but tabs
  // and line feeds, the lead byte 0xC2 of a no-break space and, with
  // markup, '&'.
  std::uint64_t stop;
  // '<', with markup: a stop when a tag may start at it.
  std::uint64_t less;
  // With markup, '>' and the quotes '"' and '\'': where a tag may end, and
  // where a value that may hold a '>' starts and ends.
  std::uint64_t greater;
  std::uint64_t quote;
  // ASCII letters and digits.
  std::uint64_t alnum;
  // Bytes above 0x7F.
  std::uint64_t high;
  // The bytes that may start a word of marks, a few more among them: the
  // ASCII ones that are no letters, and the lead bytes 0xC2 and 0xE2.
  std::uint64_t marks;
};

enum class InstructionSet { kPortable, kSse2, kAvx2 };

// The set the blocks are classified with: the best one the processor has,
// unless the build asks for the portable code or for SSE2.
InstructionSet ChosenInstructionSet();

// Classifies count blocks of 64 bytes from bytes on.
void ClassifyBlocks(const char* bytes, std::size_t count, bool markup,
                    BlockClasses* classes);

// The kernels, each for one set.
void ClassifyBlocksPortable(const char* bytes, std::size_t count, bool markup,
                            BlockClasses* classes);
void ClassifyBlocksSse2(const char* bytes, std::size_t count, bool markup,
                        BlockClasses* classes);
void ClassifyBlocksAvx2(const char* bytes, std::size_t count, bool markup,
                        BlockClasses* classes);

}  // namespace lumvik::detail
