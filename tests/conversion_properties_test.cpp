#include "conversion_properties.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace {

// Texts made of the pieces that the rules look at, in random order.
std::string GeneratedText(std::mt19937& random) {
  static constexpr std::string_view kPieces[] = {
      "a",          "w",
      "ó",          "kot",
      " ",          "  ",
      "\t",         "\n",
      "\r\n",       "\r",
      "-",          "(",
      "<b>",        "&nbsp;",
      "&",          ";",
      "\u00A0",     "\xFF",
      "\xC3",       "\xE2\x82",
      "\U0001F600", std::string_view("\0", 1)};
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
    const std::string broken = lumvik::testing::BrokenProperty(text);
    ASSERT_EQ(broken, "") << "for the text \"" << text << "\"";
  }
}

}  // namespace
