// The first clean point before a blank, found 64 bytes at a time, is the
// one a reader finds byte by byte: after five letters or digits that all
// lie from the start of the search on.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "detail/block_text.h"

namespace {

using lumvik::detail::BlockText;

bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

std::size_t NextCleanByBytes(std::string_view text, std::size_t from) {
  for (std::size_t i = from + 5; i < text.size(); ++i) {
    const bool blank =
        text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r';
    bool word = true;
    for (std::size_t j = i - 5; j < i; ++j) word = word && IsAlnum(text[j]);
    if (blank && word) return i;
  }
  return text.size();
}

struct Case {
  const char* rule;
  std::string text;
  std::size_t from;
  std::size_t clean;
};

TEST(NextClean, Rules) {
  const Case cases[] = {
      {"a word of five before a space", "ab Hello world", 0, 8},
      {"a shorter word does not count", "a abcd abcde ", 0, 12},
      {"letters before the search count for nothing", "abcdefg x", 3, 9},
      {"any blank ends the word", "abcde\tx abcde\rx", 0, 5},
      {"a carriage return ends it too", "abcde\r\n", 0, 5},
      {"a byte above 0x7F breaks the run",
       "abc\xC4\x85"
       "de fghij ",
       0, 13},
      {"markup breaks it", "<span>abcde</span> ", 0, 19},
      {"no clean point: the end", "abcd efgh", 0, 9},
      {"a word at the very end needs the blank after it", "xx abcdef", 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(BlockText::NextClean(c.text, c.from), c.clean);
  }
}

// Words of every length around every place of a few windows, searched
// from every byte: across windows and into the last, short one.
TEST(NextClean, AgreesWithBytesAcrossWindows) {
  std::string text;
  for (int length = 1; text.size() < 300; length = length % 9 + 1) {
    text.append(static_cast<std::size_t>(length), 'a' + length);
    text += length % 3 == 0 ? "<b>" : length % 2 == 0 ? " " : "\n";
  }
  for (std::size_t end = text.size() - 70; end <= text.size(); ++end) {
    const std::string_view part(text.data(), end);
    for (std::size_t from = 0; from <= end; ++from)
      ASSERT_EQ(BlockText::NextClean(part, from), NextCleanByBytes(part, from))
          << "from " << from << " of " << end;
  }
}

}  // namespace
