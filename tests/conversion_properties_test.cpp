#include "conversion_properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

namespace {

// Texts made of the pieces that the rules look at, in random order.
std::string GeneratedText(std::mt19937& random) {
  static constexpr std::string_view kPieces[] = {"a",
                                                 "w",
                                                 "ó",
                                                 "kot",
                                                 " ",
                                                 "  ",
                                                 "\t",
                                                 "\n",
                                                 "\r\n",
                                                 "\r",
                                                 "-",
                                                 "|",
                                                 "\u2013",
                                                 "\u2212",
                                                 "(",
                                                 "&nbsp;",
                                                 "&",
                                                 ";",
                                                 "\u00A0",
                                                 "\xFF",
                                                 "\xC3",
                                                 "\xE2\x82",
                                                 "\U0001F600",
                                                 std::string_view("\0", 1),
                                                 "<b>",
                                                 "</b>",
                                                 "<",
                                                 ">",
                                                 "\"",
                                                 "'",
                                                 "=",
                                                 "<p class=\"a b\">",
                                                 "<a title='x > y'>",
                                                 "<!-- a b -->",
                                                 "<!--",
                                                 "-->",
                                                 "<!DOCTYPE html>",
                                                 "<?x a ?>",
                                                 "<pre>",
                                                 "</pre>",
                                                 "<PRE>",
                                                 "</PRE >",
                                                 "<code>",
                                                 "</code>",
                                                 "<style>",
                                                 "</style>",
                                                 "<script>",
                                                 "</script>",
                                                 "</",
                                                 "<!",
                                                 "<kbd>",
                                                 "</samp>"};
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> length(0, 120);
  std::string text;
  for (int n = length(random); n > 0; --n) text += kPieces[piece(random)];
  return text;
}

TEST(ConversionProperties, HoldForGeneratedTexts) {
  std::mt19937 random(20160602);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = GeneratedText(random);
    std::uniform_int_distribution<std::size_t> at(0, text.size());
    std::vector<std::size_t> splits = {at(random), at(random), at(random)};
    std::sort(splits.begin(), splits.end());
    const std::string broken = lumvik::testing::BrokenProperty(text, splits);
    ASSERT_EQ(broken, "") << "for the text \"" << text << "\"";
  }
}

// The conversion in two blocks, split at every position, equals the whole.
TEST(ConversionProperties, HoldForEveryBlockBoundary) {
  std::mt19937 random(1966);
  for (int i = 0; i < 300; ++i) {
    const std::string text = GeneratedText(random);
    for (std::size_t split = 0; split <= text.size(); ++split) {
      const std::string broken = lumvik::testing::BrokenProperty(text, {split});
      ASSERT_EQ(broken, "")
          << "for the text \"" << text << "\" split at " << split;
    }
  }
}

}  // namespace
