// Every kernel that classifies the blocks gives the portable code's masks,
// for every byte at every place of a block, with and without markup.
#include "detail/block_classes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using lumvik::detail::BlockClasses;

using Kernel = void (*)(const char*, std::size_t, bool, BlockClasses*);

// Blocks of text with every byte value in every place of a block, the
// bytes of markup and gaps beside it, and random blocks.
std::string Blocks() {
  std::string bytes;
  const std::string around = "a <b>=\"'\n\t&";
  for (unsigned value = 0; value < 256; ++value) {
    for (std::size_t place = 0; place < 64; ++place) {
      std::string block(64, around[(value + place) % around.size()]);
      block[place] = static_cast<char>(value);
      bytes += block;
    }
  }
  std::mt19937 random(20260602);
  for (int i = 0; i < 64 * 256; ++i)
    bytes += static_cast<char>(random() & 0xFF);
  return bytes;
}

std::vector<BlockClasses> Classified(Kernel kernel, const std::string& bytes,
                                     bool markup) {
  std::vector<BlockClasses> classes(bytes.size() / 64);
  kernel(bytes.data(), classes.size(), markup, classes.data());
  return classes;
}

void ExpectSameClasses(Kernel kernel) {
  const std::string bytes = Blocks();
  for (const bool markup : {false, true}) {
    const std::vector<BlockClasses> expected =
        Classified(&lumvik::detail::ClassifyBlocksPortable, bytes, markup);
    const std::vector<BlockClasses> classes = Classified(kernel, bytes, markup);
    for (std::size_t i = 0; i < classes.size(); ++i) {
      SCOPED_TRACE("block " + std::to_string(i) +
                   (markup ? " with markup" : " without markup"));
      const BlockClasses& c = classes[i];
      const BlockClasses& e = expected[i];
      EXPECT_EQ(c.blank, e.blank);
      EXPECT_EQ(c.feed, e.feed);
      EXPECT_EQ(c.stop, e.stop);
      EXPECT_EQ(c.less, e.less);
      EXPECT_EQ(c.greater, e.greater);
      EXPECT_EQ(c.quote, e.quote);
      EXPECT_EQ(c.alnum, e.alnum);
      EXPECT_EQ(c.high, e.high);
      EXPECT_EQ(c.leads, e.leads);
      EXPECT_EQ(c.opening, e.opening);
      EXPECT_EQ(c.closing, e.closing);
      EXPECT_EQ(c.dashes, e.dashes);
      if (testing::Test::HasFailure()) return;
    }
  }
}

// The masks that markup reads tags by: '<', '>' and both quotes, only with
// markup, as are the letters and digits of their names.
TEST(BlockClasses, PortableMarksTheBytesOfTagsOnlyWithMarkup) {
  const std::string block =
      "<a href=\"x\" title='y'>w</a> 1 > 0 \"z\"" + std::string(26, ' ');
  std::uint64_t less = 0, greater = 0, quote = 0;
  for (std::size_t i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (block[i] == '<') less |= bit;
    if (block[i] == '>') greater |= bit;
    if (block[i] == '"' || block[i] == '\'') quote |= bit;
  }
  BlockClasses markup;
  BlockClasses plain;
  lumvik::detail::ClassifyBlocksPortable(block.data(), 1, true, &markup);
  lumvik::detail::ClassifyBlocksPortable(block.data(), 1, false, &plain);
  EXPECT_EQ(markup.less, less);
  EXPECT_EQ(markup.greater, greater);
  EXPECT_EQ(markup.quote, quote);
  EXPECT_EQ(plain.less | plain.greater | plain.quote | plain.alnum, 0u);
}

#if defined(__x86_64__)
TEST(BlockClasses, Sse2EqualsPortable) {
  ExpectSameClasses(&lumvik::detail::ClassifyBlocksSse2);
}

TEST(BlockClasses, Avx2EqualsPortable) {
  if (!__builtin_cpu_supports("avx2"))
    GTEST_SKIP() << "the processor has no AVX2";
  ExpectSameClasses(&lumvik::detail::ClassifyBlocksAvx2);
}

TEST(BlockClasses, Avx512EqualsPortable) {
  if (!__builtin_cpu_supports("avx512f") || !__builtin_cpu_supports("avx512bw"))
    GTEST_SKIP() << "the processor has no AVX-512BW";
  ExpectSameClasses(&lumvik::detail::ClassifyBlocksAvx512);
}
#endif

}  // namespace
