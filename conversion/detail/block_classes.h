// The classes of whole 64-byte blocks as bit masks, bit i for byte i, in
// one call for many blocks, with the best instructions the processor has:
// AVX-512BW, AVX2 or SSE2 on x86-64, plain code elsewhere. The kernels
// live in block_classes_*.cpp, each built for its instructions alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumvik::detail {

struct BlockClasses {
  // Spaces, tabs and line breaks (line feeds and carriage returns): the
  // blanks of a gap.
  std::uint64_t blank;
  std::uint64_t feed;
  // What the block path leaves to the byte path: control codes but tabs
  // and line breaks, the lead byte 0xC2 of a no-break space and, with
  // markup, '&'.
  std::uint64_t stop;
  // '<', with markup: a stop when a tag may start at it.
  std::uint64_t less;
  // With markup, '>' and the quotes '"' and '\'': where a tag may end, and
  // where a value that may hold a '>' starts and ends.
  std::uint64_t greater;
  std::uint64_t quote;
  // With markup, ASCII letters and digits: the names of tags.
  std::uint64_t alnum;
  // Bytes above 0x7F.
  std::uint64_t high;
  // The lead bytes 0xC2 and 0xE2 of the marks above 0x7F.
  std::uint64_t leads;
  // The ASCII brackets and quotes that open, and the ASCII marks that
  // close with the dashes and bars: what goes with the word before.
  std::uint64_t opening;
  std::uint64_t closing;
  // Of those, the dashes and bars, after which a line may break.
  std::uint64_t dashes;
};

enum class InstructionSet { kPortable, kSse2, kAvx2, kAvx512 };

// The set the blocks are classified with: the best one the processor has,
// unless the build asks for the portable code, for SSE2 or for AVX2.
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
void ClassifyBlocksAvx512(const char* bytes, std::size_t count, bool markup,
                          BlockClasses* classes);

}  // namespace lumvik::detail
