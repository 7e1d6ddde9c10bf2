#pragma once

#include <array>
#include <string_view>

// The figures of the fortunes-pl files (0.0.20130525-3, their separators as
// blank lines), each kind of file apart, as `text_statistics --fortunes`
// prints them; the generated prose is drawn from these and nothing else.

// How often lines of a kind stand, % of the non-blank lines, and how often
// the next non-blank line is of that kind too, %.
struct LineKindFigures {
  double percent;
  double againPercent;
};

inline constexpr std::array<double, 7> kLinePercentiles = {1,  10, 25, 50,
                                                           75, 90, 99};
inline constexpr std::string_view kOneCharacterWords[] = {
    "-", "i", "w", "z", ">", "a", "o", "?",
    "<", "A", "W", "I", ":", "@", "Z", "*"};
inline constexpr std::string_view kOpeningMarks[] = {"[", "(", "\"", "'", "{"};
inline constexpr std::string_view kClosingMarks[] = {".", ",", ":",  "?", ")",
                                                     "!", "]", "\"", ";", "'"};
// How lines start: with an indentation, and a first word that is a word in
// angle brackets (a chat's nick), a dialogue's dash, a quoted mail's '>' or
// another one-character word, or else any other (""); the commonest ways.
inline constexpr std::string_view kBracketed = "<>";
struct LineStart {
  std::string_view indentation;
  std::string_view opening;
};
inline constexpr LineStart kLineStarts[] = {
    {"", ""},       {"", kBracketed}, {"", "-"},          {"", ">"},
    {"  ", ""},     {"   ", ""},      {"          ", ""}, {"     ", ""},
    {"\t\t\t", ""}, {" ", ""},        {"", "W"},          {"", "i"}};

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
  // the one-character words of kOneCharacterWords, and the marks.
  std::array<double, 16> wordLengths;
  std::array<double, std::size(kOneCharacterWords)> oneCharacterWords;
  std::array<double, std::size(kOpeningMarks)> openingMarks;
  std::array<double, std::size(kClosingMarks)> closingMarks;
  std::array<LineKindFigures, std::size(kLineStarts)> lineStarts;
  // Lines without and with a word in angle brackets after their first, and
  // the mean of the words before it.
  std::array<LineKindFigures, 2> laterBracketed;
  double wordsBeforeLater;
};

// Chat logs whose lines open with nicks, dialogues, verse and code
// indented, prose, and chat logs with the time before the nicks.
inline constexpr ProseFigures kFortunes[] = {
    // chat
    {.percentOfBytes = 19.36,
     .bytesPerFile = 54916.43,
     .bytesPerLine = 34.32,
     .blankLines = 18.51,
     .blankAfterBlank = 0.96,
     .lineBytes = {2, 15, 24, 38, 60, 74, 85},
     .wordsPerKB = 148.03,
     .oneCharacterWordsPerKB = 13.25,
     .lettersPerKB = 693.22,
     .nonAsciiLetters = 1.21,
     .digitsPerKB = 15.04,
     .dashesPerKB = 5.19,
     .gapsPerKB = 124.29,
     .longGapsPerKB = 2.19,
     .longGapBytes = 3.6,
     .tabGapsPerKB = 0.02,
     .bracketedPerKB = 15.91,
     .bracketedTags = 95.18,
     .wordLengths = {4.69, 130.36, 130.6, 102.78, 105.17, 101.83, 94.03, 74.81,
                     53.35, 36.01, 22.18, 8.43, 5.17, 3.51, 2.44, 2.71},
     .oneCharacterWords = {3.83, 12.18, 12.04, 7.71, 14.73, 8.91, 3.6, 7.03,
                           0.12, 0.65, 0.32, 1.85, 2.13, 0.07, 0.11, 0.54},
     .openingMarks = {10, 6.94, 3.85, 1.11, 0.11},
     .closingMarks = {65.41, 34.09, 27.41, 23.83, 30.31, 21.97, 11.04, 4.16,
                      7.03, 1.79},
     .lineStarts = {{{17.74, 59.89},
                     {65.53, 86.98},
                     {0.05, 0},
                     {6.47, 70.9},
                     {0.19, 41.18},
                     {0.32, 55.17},
                     {3.39, 17.48},
                     {0.14, 53.85},
                     {0.04, 0},
                     {0.41, 40.54},
                     {0.02, 0},
                     {0.11, 20}}},
     .laterBracketed = {{{98.72, 99.25}, {1.28, 42.24}}},
     .wordsBeforeLater = 2.13},
    // dialogue
    {.percentOfBytes = 23.11,
     .bytesPerFile = 41712.27,
     .bytesPerLine = 42.34,
     .blankLines = 14.96,
     .blankAfterBlank = 0,
     .lineBytes = {7, 15, 28, 50, 74, 80, 86},
     .wordsPerKB = 153.46,
     .oneCharacterWordsPerKB = 22.58,
     .lettersPerKB = 728.61,
     .nonAsciiLetters = 7.67,
     .digitsPerKB = 2.67,
     .dashesPerKB = 10.66,
     .gapsPerKB = 133.38,
     .longGapsPerKB = 0.39,
     .longGapBytes = 2.12,
     .tabGapsPerKB = 0,
     .bracketedPerKB = 0,
     .bracketedTags = 0,
     .wordLengths = {4.4, 118.55, 116.58, 100.19, 119.14, 104.86, 90.93, 74.4,
                     50.13, 35.84, 17.51, 9.67, 4.6, 2.2, 1.22, 0.61},
     .oneCharacterWords = {66.87, 24.01, 17.13, 13.12, 0, 5.42, 3.02, 1.85, 0,
                           4.8, 2.73, 1.76, 0.17, 0.03, 0.97, 0.16},
     .openingMarks = {0.04, 1.97, 4.29, 0.23, 0},
     .closingMarks = {107.41, 71.48, 21.79, 20.62, 2.29, 19.04, 0.04, 4.27,
                      0.51, 0.3},
     .lineStarts = {{{50.36, 64.6},
                     {0, 0},
                     {39.5, 53.97},
                     {0, 0},
                     {4.96, 29.54},
                     {0.49, 42.22},
                     {0, 0},
                     {0.01, 0},
                     {0, 0},
                     {0.2, 33.33},
                     {0.75, 1.45},
                     {0.53, 2.04}}},
     .laterBracketed = {{{100, 100}, {0, 0}}},
     .wordsBeforeLater = 0},
    // indented
    {.percentOfBytes = 10.54,
     .bytesPerFile = 13075.25,
     .bytesPerLine = 38.04,
     .blankLines = 26.04,
     .blankAfterBlank = 0,
     .lineBytes = {9, 18, 29, 52, 74, 81, 88},
     .wordsPerKB = 137.01,
     .oneCharacterWordsPerKB = 14.93,
     .lettersPerKB = 706.25,
     .nonAsciiLetters = 6.54,
     .digitsPerKB = 4.6,
     .dashesPerKB = 7.69,
     .gapsPerKB = 117.57,
     .longGapsPerKB = 0.24,
     .longGapBytes = 2.59,
     .tabGapsPerKB = 0.01,
     .bracketedPerKB = 0.8,
     .bracketedTags = 100,
     .wordLengths = {8.2, 113.91, 118.02, 93.08, 129.61, 110.38, 85.54, 70.65,
                     57.18, 38.45, 24.63, 15.14, 6.94, 4.33, 2.23, 1.47},
     .oneCharacterWords = {30.21, 18.7, 15.8, 11.44, 1.15, 4.36, 12.25, 0.28,
                           0.1, 2.97, 1.85, 2.06, 1.01, 0.1, 3.24, 0.1},
     .openingMarks = {0.8, 10.47, 11.93, 0.42, 0.03},
     .closingMarks = {111.88, 69.88, 25.99, 9.94, 11.06, 6.87, 0.87, 12.18,
                      0.84, 0.66},
     .lineStarts = {{{39.93, 45.44},
                     {0, 0},
                     {7.62, 35.16},
                     {0.02, 0},
                     {8.38, 4.4},
                     {13.47, 72.99},
                     {0, 0},
                     {7.4, 56.15},
                     {3.84, 0},
                     {3.12, 79.53},
                     {0.27, 0},
                     {0.49, 0}}},
     .laterBracketed = {{{99.16, 99.18}, {0.84, 2.94}}},
     .wordsBeforeLater = 2.94},
    // prose
    {.percentOfBytes = 19.05,
     .bytesPerFile = 10810.06,
     .bytesPerLine = 35.47,
     .blankLines = 24.97,
     .blankAfterBlank = 0.19,
     .lineBytes = {4, 14, 24, 46, 72, 78, 84},
     .wordsPerKB = 145.2,
     .oneCharacterWordsPerKB = 15.36,
     .lettersPerKB = 731.33,
     .nonAsciiLetters = 6.26,
     .digitsPerKB = 10.08,
     .dashesPerKB = 3.98,
     .gapsPerKB = 124.05,
     .longGapsPerKB = 1.05,
     .longGapBytes = 4.45,
     .tabGapsPerKB = 0.01,
     .bracketedPerKB = 0.47,
     .bracketedTags = 90.45,
     .wordLengths = {4.82, 111.51, 132.73, 97.4, 125.87, 121.12, 88.43, 70.21,
                     51.99, 33.95, 20.97, 13.16, 5.93, 3.68, 2.09, 0.98},
     .oneCharacterWords = {12.14, 16.93, 20.48, 14.98, 14.63, 4.55, 3.99, 1.35,
                           0.2, 2.11, 2.49, 1.44, 0.84, 0.09, 0.78, 0.16},
     .openingMarks = {2.57, 4.59, 5.22, 0.55, 0.07},
     .closingMarks = {88.01, 65.75, 23.79, 9.96, 8.34, 7.12, 2.68, 5.3, 1,
                      1.09},
     .lineStarts = {{{86.94, 91.65},
                     {1.6, 85.94},
                     {0.96, 33.77},
                     {2.69, 74.88},
                     {0.61, 57.14},
                     {0.3, 8.33},
                     {0.5, 0},
                     {0.07, 16.67},
                     {0.24, 0},
                     {0.15, 16.67},
                     {0.66, 0},
                     {0.42, 5.88}}},
     .laterBracketed = {{{99.38, 99.47}, {0.62, 16}}},
     .wordsBeforeLater = 1.96},
    // timed chat
    {.percentOfBytes = 27.94,
     .bytesPerFile = 32639.71,
     .bytesPerLine = 39.02,
     .blankLines = 15.46,
     .blankAfterBlank = 0.09,
     .lineBytes = {5, 11, 27, 44, 66, 78, 107},
     .wordsPerKB = 148.89,
     .oneCharacterWordsPerKB = 11.8,
     .lettersPerKB = 602.29,
     .nonAsciiLetters = 2.13,
     .digitsPerKB = 95.26,
     .dashesPerKB = 4.68,
     .gapsPerKB = 127.22,
     .longGapsPerKB = 0.8,
     .longGapBytes = 3.11,
     .tabGapsPerKB = 0.04,
     .bracketedPerKB = 12.54,
     .bracketedTags = 60.72,
     .wordLengths = {2.12, 145.67, 138.76, 78.24, 111.73, 81.39, 78.63, 127.75,
                     49.05, 39.16, 22.88, 11.44, 3.98, 2.68, 1.38, 0.93},
     .oneCharacterWords = {4.83, 10.42, 9.66, 7.78, 5.02, 6.66, 3.28, 6.8, 9.14,
                           0.79, 0.41, 0.53, 1.55, 3.52, 0.18, 1.53},
     .openingMarks = {13.07, 6.8, 2.91, 1.17, 0.1},
     .closingMarks = {39.65, 23.81, 38.58, 15.89, 26.18, 4.56, 15.02, 2.86,
                      7.69, 1.84},
     .lineStarts = {{{83.27, 90.95},
                     {5.43, 63.86},
                     {0.2, 37.5},
                     {2.25, 68.27},
                     {0.17, 40},
                     {0.82, 63.64},
                     {1.13, 10.29},
                     {0, 0},
                     {0.43, 1.92},
                     {0.02, 0},
                     {0.06, 0},
                     {0.07, 0}}},
     .laterBracketed = {{{48.12, 64.15}, {51.88, 66.76}}},
     .wordsBeforeLater = 1.87},
};
