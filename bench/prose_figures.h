#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// What the generated prose is drawn from: the figures of one kind of real
// prose, as bench/text_statistics measures them.

// How often lines of a kind stand, % of the non-blank lines, and how often
// the next non-blank line is of that kind too, %.
struct LineKindFigures {
  double percent;
  double againPercent;
};

// The percentiles of a line's bytes measured.
inline constexpr std::array<double, 7> kLinePercentiles = {1,  10, 25, 50,
                                                           75, 90, 99};
// How many of the commonest are measured: one-character words, opening and
// closing marks of words, and ways that lines start.
inline constexpr std::size_t kOneCharacterWordCount = 16;
inline constexpr std::size_t kOpeningMarkCount = 5;
inline constexpr std::size_t kClosingMarkCount = 10;
inline constexpr std::size_t kLineStartCount = 20;
// How lines start: with an indentation, and a first word that is a word in
// angle brackets (a chat's nick), a dialogue's dash, a quoted mail's '>' or
// another one-character word, or else any other (""); the commonest ways.
inline constexpr std::string_view kBracketed = "<>";
struct LineStart {
  std::string_view indentation;
  std::string_view opening;
};

struct ProseFigures {
  double percentOfBytes;  // of all the files
  double bytesPerFile;
  double bytesPerLine;
  double blankLines;       // % of the lines
  double blankAfterBlank;  // % of the blank lines
  // Bytes of a non-blank line with its line feed, at kLinePercentiles.
  std::array<double, 7> lineBytes;
  double wordsPerKB;
  double oneCharacterWordsPerKB;
  double lettersPerKB;
  double nonAsciiLetters;  // % of the letters
  double digitsPerKB;
  double dashesPerKB;
  double gapsPerKB;      // between words within a line
  double longGapsPerKB;  // of more than one space
  double longGapBytes;
  double tabGapsPerKB;
  double bracketedPerKB;  // words in angle brackets
  double bracketedTags;   // % of them with a letter after '<'
  // Per 1000 words: the words of 1 to 16 characters besides their marks,
  // the one-character words of kOneCharacterWords, and the marks of
  // kOpeningMarks and kClosingMarks.
  std::array<double, 16> wordLengths;
  std::array<double, kOneCharacterWordCount> oneCharacterWords;
  std::array<double, kOpeningMarkCount> openingMarks;
  std::array<double, kClosingMarkCount> closingMarks;
  std::array<LineKindFigures, kLineStartCount> lineStarts;
  // Lines without and with a word in angle brackets after their first, and
  // the mean of the words before it.
  std::array<LineKindFigures, 2> laterBracketed;
  double wordsBeforeLater;
};
