#include "synthetic_prose.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "distributions.h"

namespace {

// The figures of the fortunes-pl files (their separators as blank lines),
// as bench/text_statistics measures them; the text is drawn from these and
// from nothing else, so that its conversion costs what real prose costs.
constexpr double kBytesPerLine = 37.88;
constexpr double kBlankLines = 0.1905;       // of all lines
constexpr double kBlankAfterBlank = 0.0027;  // of the blank lines
constexpr double kIndentedLines = 0.1114;    // of the non-blank lines
constexpr double kBracketedLines = 0.1596;   // opening with a word in <>
// Bytes of a non-blank line with its line feed, by percentile.
constexpr std::array<std::pair<double, double>, 7> kLineBytes = {
    {{1, 5}, {10, 15}, {25, 26}, {50, 44}, {75, 70}, {90, 78}, {99, 88}}};
constexpr double kWordsPerKB = 147.83;
constexpr double kOneCharacterWordsPerKB = 15.58;
constexpr double kLettersPerKB = 684.62;
constexpr double kDigitsPerKB = 32.55;
constexpr double kDashesPerKB = 6.34;
constexpr double kNonAsciiLetters = 0.0463;  // of the letters
constexpr double kGapsPerKB = 126.45;
constexpr double kLongGapsPerKB = 0.96;  // of more than one space
constexpr double kLongGapBytes = 3.50;
constexpr double kTabGapsPerKB = 0.02;
// Words in angle brackets, chat nicks most of them; a tag to the conversion
// when a letter follows the '<'.
constexpr double kBracketedPerKB = 6.76;
constexpr double kBracketedTags = 0.7731;

// The commonest one-character words, per 1000 words.
constexpr std::pair<std::string_view, double> kOneCharacterWords[] = {
    {"-", 23.37}, {"i", 16.05}, {"w", 14.54}, {"z", 10.76},
    {">", 7.12},  {"a", 6.18},  {"o", 4.29},  {"?", 4.00},
    {"<", 2.64},  {"A", 2.18},  {"W", 1.48},  {"I", 1.40},
    {":", 1.14},  {"@", 1.04},  {"Z", 0.77},  {"*", 0.61}};
// Longer words by their characters besides marks, 1 to 16, per 1000 words.
constexpr double kWordLengths[] = {4.27,  126.70, 128.70, 93.30, 116.63, 101.25,
                                   87.08, 88.34,  51.49,  36.71, 21.27,  11.12,
                                   5.01,  3.07,   1.76,   1.26};
// Marks that open and close words, per 1000 words.
constexpr std::pair<std::string_view, double> kOpeningMarks[] = {
    {"[", 6.19}, {"(", 5.61}, {"\"", 4.74}, {"'", 0.74}, {"{", 0.06}};
constexpr std::pair<std::string_view, double> kClosingMarks[] = {
    {".", 77.00}, {",", 49.59}, {":", 28.39}, {"?", 16.87}, {")", 16.43},
    {"!", 12.11}, {"]", 6.96},  {"\"", 4.82}, {";", 3.92},  {"'", 1.21}};
// How lines open, % of the non-blank lines, and how often the next
// non-blank line opens the same way, %: lines of a kind come together, as in
// a chat log or a poem, which makes them cheaper to convert than the same
// lines in any order.
struct LineKind {
  std::string_view text;
  double percent;
  double againPercent;
};
// By the first word: in angle brackets, a dialogue's dash, a quoted mail's
// '>', or any other.
constexpr std::string_view kBracketed = "<>";
constexpr LineKind kOpenings[] = {{"", 68.68, 86.23},
                                  {kBracketed, 15.95, 84.70},
                                  {"-", 9.86, 51.18},
                                  {">", 2.61, 70.37}};
// By their indentation, the commonest.
constexpr LineKind kIndentations[] = {
    {"", 88.86, 93.08},      {"  ", 2.26, 23.09},
    {"   ", 1.93, 72.23},    {"          ", 1.21, 16.60},
    {"     ", 0.94, 63.09},  {" ", 0.63, 77.32},
    {"\t\t\t", 0.55, 0.85},  {"\t", 0.25, 24.07},
    {"\t\t\t\t", 0.24, 1.94}};

// What follows from them.
constexpr double kNonBlankLinesPerKB = 1000 / kBytesPerLine * (1 - kBlankLines);
// A blank line after a non-blank one, so that blank lines keep their share.
constexpr double kBlankAfterText =
    kBlankLines * (1 - kBlankAfterBlank) / (1 - kBlankLines);
// The share of the lines that open with the given kind.
constexpr double OpeningShare(std::string_view text) {
  double total = 0, share = 0;
  for (const LineKind& kind : kOpenings) {
    total += kind.percent;
    if (kind.text == text) share = kind.percent;
  }
  return share / total;
}
constexpr double OneCharacterOpeningsPerKB() {
  double share = 0;
  for (const LineKind& kind : kOpenings)
    if (kind.text.size() == 1) share += OpeningShare(kind.text);
  return share * kNonBlankLinesPerKB;
}
constexpr double kBracketedOpeningsPerKB =
    OpeningShare(kBracketed) * kNonBlankLinesPerKB;
// The words drawn one by one, all but those of the line openings above, and
// their kinds.
constexpr double kDrawnWordsPerKB =
    kWordsPerKB - OneCharacterOpeningsPerKB() - kBracketedOpeningsPerKB;
constexpr double kDrawnOneCharacter =
    (kOneCharacterWordsPerKB - OneCharacterOpeningsPerKB()) / kDrawnWordsPerKB;
constexpr double kDrawnBracketed =
    (kBracketedPerKB - kBracketedOpeningsPerKB) / kDrawnWordsPerKB;
// The words with marks, of all words.
constexpr double kLongerWords =
    1 - (kOneCharacterWordsPerKB + kBracketedPerKB) / kWordsPerKB;
// Their bytes: what the gaps and line feeds leave.
constexpr double kWordBytes =
    (1000 - kGapsPerKB - 1000 / kBytesPerLine) / kWordsPerKB;
constexpr double kInnerDashes =
    (kDashesPerKB - kOneCharacterWords[0].second * kWordsPerKB / 1000) /
    kLettersPerKB;

constexpr std::string_view kRawElements[] = {
    "<pre>", "<code>", "<kbd>", "<samp>", "<script>", "<style>", "<textarea>"};
constexpr std::string_view kAsciiLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kPolishLetters[] = {"ą", "ć", "ę", "ł", "ń",
                                               "ó", "ś", "ź", "ż"};

// The one-character words drawn one by one, per 1000 words.
std::discrete_distribution<std::size_t> DrawnOneCharacterWords() {
  std::array<double, std::size(kOneCharacterWords)> weights;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    const auto& [word, perThousand] = kOneCharacterWords[i];
    weights[i] = perThousand -
                 OpeningShare(word) * kNonBlankLinesPerKB / kWordsPerKB * 1000;
  }
  return {weights.begin(), weights.end()};
}

// The kinds of successive lines: a line is of the kind of the line before
// with the chance that keeps, and of a kind drawn afresh otherwise, with
// weights that keep every kind's share.
class KindChain {
 public:
  template <std::size_t kSize>
  explicit KindChain(const LineKind (&kinds)[kSize]) : stay_(kSize) {
    double total = 0;
    for (const LineKind& kind : kinds) total += kind.percent;
    // A kind drawn afresh may be the same again: the chance to keep and the
    // weights follow from each other, and a few rounds settle them.
    std::vector<double> fresh(kSize);
    for (std::size_t i = 0; i < kSize; ++i)
      stay_[i] = kinds[i].againPercent / 100;
    for (int round = 0; round < 50; ++round) {
      double sum = 0;
      for (std::size_t i = 0; i < kSize; ++i)
        sum += fresh[i] = kinds[i].percent / total * (1 - stay_[i]);
      for (std::size_t i = 0; i < kSize; ++i) {
        const double again = kinds[i].againPercent / 100,
                     drawn = fresh[i] / sum;
        stay_[i] = std::max(0.0, (again - drawn) / (1 - drawn));
      }
    }
    fresh_ = {fresh.begin(), fresh.end()};
  }

  std::size_t Next(std::mt19937& random) {
    if (std::uniform_real_distribution<double>(0, 1)(random) >= stay_[last_])
      last_ = fresh_(random);
    return last_;
  }

 private:
  std::vector<double> stay_;
  std::discrete_distribution<std::size_t> fresh_;
  std::size_t last_ = 0;
};

class Generator {
 public:
  std::string Text(std::size_t size) {
    std::string text;
    bool blank = false;
    while (text.size() < size) {
      blank = Chance(blank ? kBlankAfterBlank : kBlankAfterText);
      if (blank) {
        text += '\n';
      } else {
        Line(text);
      }
    }
    text.resize(size);
    return text;
  }

 private:
  bool Chance(double share) { return share_(random_) < share; }

  // A line of about the length drawn, ending in a line feed, as text is
  // wrapped: a word goes on it when half of it fits, and on the next line
  // otherwise, so that short words end lines more often than long ones.
  void Line(std::string& text) {
    const std::size_t start = text.size();
    const double bytes = AtPercent(kLineBytes, 100 * share_(random_));
    text += kIndentations[indentations_.Next(random_)].text;
    const std::string_view kind = kOpenings[openings_.Next(random_)].text;
    if (kind == kBracketed) {
      text += Bracketed();
    } else if (!kind.empty()) {
      text += kind;
    } else {
      text += next_.empty() ? Word(0) : std::move(next_);
      next_.clear();
    }
    while (true) {
      std::string word = next_.empty() ? Word() : std::move(next_);
      next_.clear();
      if (text.size() - start + 1 + word.size() / 2.0 + 1 > bytes) {
        next_ = std::move(word);
        break;
      }
      Gap(text);
      text += word;
    }
    text += '\n';
  }

  void Gap(std::string& text) {
    const double gap = share_(random_) * kGapsPerKB;
    if (gap < kTabGapsPerKB) {
      text += '\t';
    } else if (gap < kTabGapsPerKB + kLongGapsPerKB) {
      // From two spaces up, evenly, to the mean measured.
      std::uniform_int_distribution<int> spaces(
          2, static_cast<int>(2 * kLongGapBytes) - 2);
      text.append(spaces(random_), ' ');
    } else {
      text += ' ';
    }
  }

  // With the given share of words in angle brackets.
  std::string Word(double bracketed = kDrawnBracketed) {
    const double kind = share_(random_);
    if (kind < kDrawnOneCharacter)
      return std::string(kOneCharacterWords[oneCharacter_(random_)].first);
    if (kind < kDrawnOneCharacter + bracketed) return Bracketed();
    std::string word;
    for (const auto& [mark, perThousand] : kOpeningMarks)
      if (Chance(perThousand / 1000 / kLongerWords)) word += mark;
    const std::size_t start = word.size();
    Letters(word);
    for (const auto& [mark, perThousand] : kClosingMarks)
      if (Chance(perThousand / 1000 / kLongerWords)) word += mark;
    // A single letter is a longer word only with a mark.
    if (start == 0 && word.size() == 1)
      word += kClosingMarks[closing_(random_)].first;
    return word;
  }

  // None of the real files opens an element whose content the conversion
  // leaves as it is; such a name is drawn again.
  std::string Bracketed() {
    std::string word;
    do {
      word.assign(1, '<');
      word.push_back(Chance(kBracketedTags) ? kAsciiLetters[letter_(random_)]
                                            : '_');
      Letters(word);
      word.push_back('>');
    } while (std::find(std::begin(kRawElements), std::end(kRawElements),
                       word) != std::end(kRawElements));
    return word;
  }

  // A word's characters: letters, Polish ones among them, digits and dashes.
  void Letters(std::string& word) {
    const std::size_t length = length_(random_) + 1;
    for (std::size_t i = 0; i < length; ++i) {
      if (Chance(kDigitsPerKB / (kDigitsPerKB + kLettersPerKB))) {
        word += static_cast<char>('0' + digit_(random_));
      } else if (Chance(kInnerDashes)) {
        word += '-';
      } else if (Chance(kNonAsciiLetters)) {
        word += kPolishLetters[polish_(random_)];
      } else {
        word += kAsciiLetters[letter_(random_)];
      }
    }
  }

  std::mt19937 random_{2016};
  std::uniform_real_distribution<double> share_{0, 1};
  std::string next_;
  KindChain openings_{kOpenings};
  KindChain indentations_{kIndentations};
  std::discrete_distribution<std::size_t> oneCharacter_ =
      DrawnOneCharacterWords();
  std::discrete_distribution<std::size_t> closing_ = Weights(kClosingMarks);
  std::discrete_distribution<std::size_t> length_{std::begin(kWordLengths),
                                                  std::end(kWordLengths)};
  std::uniform_int_distribution<int> digit_{0, 9};
  std::uniform_int_distribution<std::size_t> letter_{0,
                                                     kAsciiLetters.size() - 1};
  std::uniform_int_distribution<std::size_t> polish_{
      0, std::size(kPolishLetters) - 1};
};

}  // namespace

std::string SyntheticProse(std::size_t size) { return Generator().Text(size); }
