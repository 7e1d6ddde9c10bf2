#include "synthetic_prose.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

#include "distributions.h"
#include "fortunes_figures.h"

namespace {

// None of the real files opens an element whose content the conversion
// leaves as it is.
constexpr std::string_view kRawElements[] = {
    "<pre>", "<code>", "<kbd>", "<samp>", "<script>", "<style>", "<textarea>"};
constexpr std::string_view kAsciiLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kPolishLetters[] = {"ą", "ć", "ę", "ł", "ń",
                                               "ó", "ś", "ź", "ż"};

// The kinds of successive lines: a line is of the kind of the line before
// with the chance that keeps, and of a kind drawn afresh otherwise, with
// weights that keep every kind's share. What the kinds measured leave goes
// to the first kind.
class KindChain {
 public:
  template <std::size_t kSize>
  explicit KindChain(const std::array<LineKindFigures, kSize>& kinds)
      : shares_(kSize), stay_(kSize) {
    double others = 0;
    for (std::size_t i = 1; i < kSize; ++i) others += kinds[i].percent;
    const double first = 1 - others / 100;
    shares_[0] = first;
    for (std::size_t i = 1; i < kSize; ++i)
      shares_[i] = others == 0 ? 0 : kinds[i].percent / others * (1 - first);
    // A kind drawn afresh may be the same again: the chance to keep and the
    // weights follow from each other, and a few rounds settle them.
    std::vector<double> fresh(kSize);
    for (std::size_t i = 0; i < kSize; ++i)
      stay_[i] = kinds[i].againPercent / 100;
    for (int round = 0; round < 50; ++round) {
      double sum = 0;
      for (std::size_t i = 0; i < kSize; ++i)
        sum += fresh[i] = shares_[i] * (1 - stay_[i]);
      // A kind that is every line never gives way.
      if (sum == 0) {
        fresh = shares_;
        break;
      }
      for (std::size_t i = 0; i < kSize; ++i) {
        const double again = kinds[i].againPercent / 100;
        const double drawn = fresh[i] / sum;
        stay_[i] = std::max(0.0, (again - drawn) / (1 - drawn));
      }
    }
    fresh_ = {fresh.begin(), fresh.end()};
  }

  double Share(std::size_t kind) const { return shares_[kind]; }

  std::size_t Next(std::mt19937& random) {
    if (std::uniform_real_distribution<double>(0, 1)(random) >= stay_[last_])
      last_ = fresh_(random);
    return last_;
  }

 private:
  std::vector<double> shares_;
  std::vector<double> stay_;
  std::discrete_distribution<std::size_t> fresh_;
  std::size_t last_ = 0;
};

// Lines in the manner of one kind of fortune file, from its figures.
class FileWriter {
 public:
  FileWriter(const ProseFigures& figures, std::mt19937& random)
      : f_(figures), random_(random) {
    const double blank = f_.blankLines / 100;
    blankAfterText_ = blank * (1 - f_.blankAfterBlank / 100) / (1 - blank);
    const double linesPerKB = 1000 / f_.bytesPerLine * (1 - blank);
    // The words that open lines as their kind says are not drawn one by one.
    double oneCharacterOpenings = 0;
    double bracketedOpenings = 0;
    for (std::size_t i = 0; i < std::size(kLineStarts); ++i) {
      const std::string_view opening = kLineStarts[i].opening;
      if (opening.size() == 1) oneCharacterOpenings += starts_.Share(i);
      if (opening == kBracketed) bracketedOpenings += starts_.Share(i);
    }
    oneCharacterOpenings *= linesPerKB;
    // Nor are those in angle brackets at the start and after the start.
    const double bracketedPlaced =
        (bracketedOpenings + later_.Share(1)) * linesPerKB;
    const double drawn = f_.wordsPerKB - oneCharacterOpenings - bracketedPlaced;
    oneCharacter_ = std::max(
        0.0, (f_.oneCharacterWordsPerKB - oneCharacterOpenings) / drawn);
    bracketed_ = std::max(0.0, f_.bracketedPerKB - bracketedPlaced) / drawn;
    longerWords_ =
        1 - (f_.oneCharacterWordsPerKB + f_.bracketedPerKB) / f_.wordsPerKB;
    wordBytes_ = (1000 - f_.gapsPerKB - 1000 / f_.bytesPerLine) / f_.wordsPerKB;
    digits_ = f_.digitsPerKB / (f_.digitsPerKB + f_.lettersPerKB);
    // Dashes that stand alone are words of their own; the rest go in words.
    const auto dash = std::find(std::begin(kOneCharacterWords),
                                std::end(kOneCharacterWords), "-");
    const double standingDashes =
        dash == std::end(kOneCharacterWords)
            ? 0
            : f_.oneCharacterWords[dash - std::begin(kOneCharacterWords)] *
                  f_.wordsPerKB / 1000;
    innerDashes_ =
        std::max(0.0, f_.dashesPerKB - standingDashes) / f_.lettersPerKB;
    std::array<double, std::size(kOneCharacterWords)> weights;
    for (std::size_t i = 0; i < weights.size(); ++i) {
      double opening = 0;
      for (std::size_t kind = 0; kind < std::size(kLineStarts); ++kind)
        if (kLineStarts[kind].opening == kOneCharacterWords[i])
          opening += starts_.Share(kind) * linesPerKB / f_.wordsPerKB * 1000;
      weights[i] = std::max(0.0, f_.oneCharacterWords[i] - opening);
    }
    oneCharacterWord_ = Weights(weights);
  }

  // A line, or a blank line.
  void Line(std::string& text) {
    blank_ = Chance(blank_ ? f_.blankAfterBlank / 100 : blankAfterText_);
    if (blank_) {
      text += '\n';
      return;
    }
    // Of about the length drawn: words go on it while half a word of the
    // mean length still fits.
    const std::size_t start = text.size();
    const double bytes =
        AtPercent(kLinePercentiles, f_.lineBytes, 100 * share_(random_));
    const LineStart& kind = kLineStarts[starts_.Next(random_)];
    text += kind.indentation;
    const std::string_view opening = kind.opening;
    if (opening == kBracketed) {
      text += Bracketed();
    } else if (!opening.empty()) {
      text += opening;
    } else {
      text += Word(0);
    }
    const std::size_t later = later_.Next(random_) == 1 ? WordsBefore() : 0;
    for (std::size_t words = 1;
         words <= later || text.size() - start + 1 + wordBytes_ / 2 + 1 < bytes;
         ++words) {
      Gap(text);
      text += words == later ? Bracketed() : Word(bracketed_);
    }
    text += '\n';
  }

 private:
  bool Chance(double share) { return share_(random_) < share; }

  // The words before a word in angle brackets after a line's first: their
  // mean measured, from the two whole numbers around it.
  std::size_t WordsBefore() {
    const double mean = std::max(1.0, f_.wordsBeforeLater);
    const auto below = static_cast<std::size_t>(mean);
    return below + (Chance(mean - below) ? 1 : 0);
  }

  void Gap(std::string& text) {
    const double gap = share_(random_) * f_.gapsPerKB;
    if (gap < f_.tabGapsPerKB) {
      text += '\t';
    } else if (gap < f_.tabGapsPerKB + f_.longGapsPerKB) {
      // From two spaces up, evenly, to the mean measured.
      std::uniform_int_distribution<int> spaces(
          2, std::max(2, static_cast<int>(2 * f_.longGapBytes) - 2));
      text.append(spaces(random_), ' ');
    } else {
      text += ' ';
    }
  }

  // With the given share of words in angle brackets.
  std::string Word(double bracketed) {
    const double kind = share_(random_);
    if (kind < oneCharacter_)
      return std::string(kOneCharacterWords[oneCharacterWord_(random_)]);
    if (kind < oneCharacter_ + bracketed) return Bracketed();
    std::string word;
    for (std::size_t i = 0; i < std::size(kOpeningMarks); ++i)
      if (Chance(f_.openingMarks[i] / 1000 / longerWords_))
        word += kOpeningMarks[i];
    const std::size_t start = word.size();
    Letters(word);
    for (std::size_t i = 0; i < std::size(kClosingMarks); ++i)
      if (Chance(f_.closingMarks[i] / 1000 / longerWords_))
        word += kClosingMarks[i];
    // A single letter is a longer word only with a mark.
    if (start == 0 && word.size() == 1)
      word += kClosingMarks[closingMark_(random_)];
    return word;
  }

  // Such a name as the real files have none of is drawn again.
  std::string Bracketed() {
    std::string word;
    do {
      word.assign(1, '<');
      word.push_back(Chance(f_.bracketedTags / 100)
                         ? kAsciiLetters[letter_(random_)]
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
      if (Chance(digits_)) {
        word += static_cast<char>('0' + digit_(random_));
      } else if (Chance(innerDashes_)) {
        word += '-';
      } else if (Chance(f_.nonAsciiLetters / 100)) {
        word += kPolishLetters[polish_(random_)];
      } else {
        word += kAsciiLetters[letter_(random_)];
      }
    }
  }

  const ProseFigures& f_;
  std::mt19937& random_;
  std::uniform_real_distribution<double> share_{0, 1};
  KindChain starts_{f_.lineStarts};
  KindChain later_{f_.laterBracketed};
  bool blank_ = false;
  double blankAfterText_, oneCharacter_, bracketed_, longerWords_, wordBytes_,
      digits_, innerDashes_;
  std::discrete_distribution<std::size_t> oneCharacterWord_;
  std::discrete_distribution<std::size_t> closingMark_ =
      Weights(f_.closingMarks);
  std::discrete_distribution<std::size_t> length_ = Weights(f_.wordLengths);
  std::uniform_int_distribution<int> digit_{0, 9};
  std::uniform_int_distribution<std::size_t> letter_{0,
                                                     kAsciiLetters.size() - 1};
  std::uniform_int_distribution<std::size_t> polish_{
      0, std::size(kPolishLetters) - 1};
};

}  // namespace

// Files of each kind, as often as the real files are of that kind and each
// as long as such a file is on average: lines of a kind keep together
// over a file, which makes them cheaper to convert than the same lines in
// any order.
std::string SyntheticProse(std::size_t size) {
  std::mt19937 random(2016);
  std::array<double, std::size(kFortunes)> shares;
  std::transform(std::begin(kFortunes), std::end(kFortunes), shares.begin(),
                 [](const ProseFigures& file) {
                   return file.percentOfBytes / file.bytesPerFile;
                 });
  std::discrete_distribution<std::size_t> kind = Weights(shares);
  std::string text;
  while (text.size() < size) {
    const ProseFigures& figures = kFortunes[kind(random)];
    FileWriter writer(figures, random);
    const std::size_t end = text.size() + figures.bytesPerFile;
    while (text.size() < end) writer.Line(text);
  }
  text.resize(size);
  return text;
}
