/*
 * Writes a C++ header of prose figures to standard output, from columns of named measurements. The
 * first column, the whole, decides which rows are listed and in what order; the positions found
 * there then serve to read every other column, so all columns must have the same rows in the same
 * order. The row names tie this to the code that measures: a name that Index cannot find ends the
 * program, while a prefix that matches nothing in Between merely gives an empty list.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "figures.h"

namespace {

// A C++ string literal of the text.
std::string Literal(std::string_view text) {
  // Tabs, quotes and backslashes are escaped; other bytes, UTF-8 among them, pass unchanged. A
  // newline would break the literal, so the text must hold none.
  std::string literal = "\"";
  for (const char c : text) {
    if (c == '\t') {
      literal += "\\t";
    } else {
      if (c == '"' || c == '\\') literal += '\\';
      literal += c;
    }
  }
  return literal + '"';
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number = text;
  // Two decimals are printed first, so there is a point at which the stripping of zeros stops:
  // 12.50 becomes 12.5, and 100.00 becomes "100." and then 100.
  number.erase(number.find_last_not_of('0') + 1);
  if (number.back() == '.') number.pop_back();
  return number;
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         text.substr(text.size() - end.size()) == end;
}

// The rows of a column, by their names.
class Rows {
 public:
  explicit Rows(const Figures& figures) : figures_(figures) {}

  // The first row of that name. A missing one stops the program rather than put a wrong figure in
  // the header, though part of the header may already be printed by then.
  std::size_t Index(std::string_view name) const {
    for (std::size_t i = 0; i < figures_.size(); ++i)
      if (figures_[i].first == name) return i;
    std::fprintf(stderr, "text_statistics: no figure '%.*s'\n",
                 static_cast<int>(name.size()), name.data());
    std::exit(1);
  }

  std::string operator[](std::string_view name) const {
    return Number(figures_[Index(name)].second);
  }

  // The index is not checked; it must come from Index or Between on a column with the same rows.
  std::string At(std::size_t index) const {
    return Number(figures_[index].second);
  }

  // The rows named start...end, in order, with what stands between.
  std::vector<std::pair<std::size_t, std::string>> Between(
      std::string_view start, std::string_view end) const {
    std::vector<std::pair<std::size_t, std::string>> rows;
    for (std::size_t i = 0; i < figures_.size(); ++i) {
      const std::string_view name = figures_[i].first;
      // The length check keeps start and end from sharing characters. "opening per 1000 words"
      // begins with "opening " and ends with " per 1000 words", yet is one character too short to
      // hold both, and the subtraction below would wrap round.
      if (StartsWith(name, start) && EndsWith(name, end) &&
          name.size() >= start.size() + end.size())
        rows.emplace_back(
            i, std::string(name.substr(
                   start.size(), name.size() - start.size() - end.size())));
    }
    return rows;
  }

 private:
  // Only a reference: the column must outlive this object.
  const Figures& figures_;
};

// The values of rows, as an initializer.
std::string List(
    const Rows& rows,
    const std::vector<std::pair<std::size_t, std::string>>& which) {
  // A size above 1 means that a value already follows the brace, so a comma is due; no rows give
  // "{}".
  std::string list = "{";
  for (const auto& [index, key] : which)
    list += (list.size() > 1 ? ", " : "") + rows.At(index);
  return list + "}";
}

// Kinds of lines: each row followed by how often the next line is such too.
std::string KindList(
    const Rows& rows,
    const std::vector<std::pair<std::size_t, std::string>>& which) {
  // Relies on the row right after each listed one being its share of repeats. Rows of 12.5 and 4,
  // followed by 30 and 0, give {{{12.5, 30}, {4, 0}}}. The list opens with two braces, hence the
  // comparison with 2.
  std::string list = "{{";
  for (const auto& [index, key] : which)
    list += std::string(list.size() > 2 ? ", " : "") + "{" + rows.At(index) +
            ", " + rows.At(index + 1) + "}";
  return list + "}}";
}

// Keeps the order that List gives for the same rows, so the n-th key printed belongs to the n-th
// figure of each kind of file.
std::string Keys(
    const std::vector<std::pair<std::size_t, std::string>>& which) {
  std::string keys = "{";
  for (const auto& [index, key] : which)
    keys += (keys.size() > 1 ? ", " : "") + Literal(key);
  return keys + "}";
}

// "lines indented '\t ', opening with X" and the like, as a LineStart.
std::string LineStartOf(std::string_view name) {
  std::string indentation;
  if (StartsWith(name, "lines indented '")) {
    // The shown indentation starts after the 16 characters of the prefix and runs to the closing
    // quote. It spells a tab as a backslash and a t, which becomes one real tab here and is
    // escaped again by Literal; anything else counts as a space.
    const std::string_view shown = name.substr(16, name.find('\'', 16) - 16);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown.substr(i, 2) == "\\t") {
        indentation += '\t';
        ++i;
      } else {
        indentation += ' ';
      }
    }
  }
  const std::size_t with = name.find(", opening with ");
  // The 15 is the length of ", opening with ". A name without that part gets an empty opening,
  // while "<>" becomes the bare identifier kBracketed instead of a string.
  const std::string opening =
      with == name.npos ? "" : std::string(name.substr(with + 15));
  return "{" + Literal(indentation) + ", " +
         (opening == "<>" ? std::string("kBracketed") : Literal(opening)) + "}";
}

}  // namespace

void PrintFiguresHeader(const std::vector<std::string>& names,
                        const std::vector<Figures>& columns) {
  const Rows whole(columns.front());
  // The empty end matches every name, so all rows with this prefix are taken, whatever follows it.
  const auto percentiles =
      whole.Between("non-blank line bytes, percentile ", "");
  const auto lengths =
      whole.Between("words of ", " characters besides marks, per 1000 words");
  const auto oneCharacter =
      whole.Between("one-character word ", " per 1000 words");
  const auto opening = whole.Between("opening ", " per 1000 words");
  const auto closing = whole.Between("closing ", " per 1000 words");
  std::vector<std::pair<std::size_t, std::string>> starts;
  // This prefix and suffix also fit the rows about words in <> after the first, which the search
  // for ", opening " leaves out. Between has cut off "lines ", and it is put back because
  // LineStartOf looks for it.
  for (const auto& row : whole.Between("lines ", ", % of non-blank lines"))
    if (row.second.find(", opening ") != row.second.npos)
      starts.emplace_back(row.first, "lines " + row.second);
  // The keys stay empty, since KindList uses only the positions; here too the row after each must
  // be its share of repeats.
  const std::vector<std::pair<std::size_t, std::string>> later = {
      {whole.Index(
           "lines with no word in <> after their first, % of non-blank lines"),
       ""},
      {whole.Index(
           "lines with a word in <> after their first, % of non-blank lines"),
       ""}};

  std::printf(
      "#pragma once\n\n#include \"prose_figures.h\"\n\n"
      "// Written by `build/text_statistics --fortunes --header`: the figures "
      "of\n// the fortunes-pl files (their separators as blank lines), of "
      "each kind\n// of file apart.\n\n");
  std::printf("inline constexpr std::string_view kOneCharacterWords[] = %s;\n",
              Keys(oneCharacter).c_str());
  std::printf("inline constexpr std::string_view kOpeningMarks[] = %s;\n",
              Keys(opening).c_str());
  std::printf("inline constexpr std::string_view kClosingMarks[] = %s;\n",
              Keys(closing).c_str());
  // Left without its closing brace, which the format string below supplies.
  std::string lineStarts = "{";
  for (const auto& [index, name] : starts)
    lineStarts += (lineStarts.size() > 1 ? ", " : "") + LineStartOf(name);
  std::printf("inline constexpr LineStart kLineStarts[] = %s};\n\n",
              lineStarts.c_str());
  std::printf("inline constexpr ProseFigures kFortunes[] = {\n");
  // Column 0 is the whole and gets no entry of its own. names runs parallel to columns, so it must
  // be at least as long.
  for (std::size_t i = 1; i < columns.size(); ++i) {
    const Rows rows(columns[i]);
    // The arguments must keep the order of the fields in the format, as all are strings and a swap
    // would go unnoticed. The temporary strings behind c_str() live until the call is over.
    std::printf(
        "    // %s\n"
        "    {.percentOfBytes = %s, .bytesPerFile = %s, .bytesPerLine = %s, "
        ".blankLines = %s, .blankAfterBlank = %s, .lineBytes = %s, "
        ".wordsPerKB = %s, .oneCharacterWordsPerKB = %s, .lettersPerKB = %s, "
        ".nonAsciiLetters = %s, .digitsPerKB = %s, .dashesPerKB = %s, "
        ".gapsPerKB = %s, .longGapsPerKB = %s, .longGapBytes = %s, "
        ".tabGapsPerKB = %s, .bracketedPerKB = %s, .bracketedTags = %s, "
        ".wordLengths = %s, .oneCharacterWords = %s, .openingMarks = %s, "
        ".closingMarks = %s, .lineStarts = %s, .laterBracketed = %s, "
        ".wordsBeforeLater = %s},\n",
        names[i].c_str(), rows["bytes, % of fortunes-pl's"].c_str(),
        rows["bytes per file"].c_str(), rows["bytes per line"].c_str(),
        rows["blank lines, % of lines"].c_str(),
        rows["blank lines after a blank line, % of blank lines"].c_str(),
        List(rows, percentiles).c_str(), rows["words per KB"].c_str(),
        rows["one-character words per KB"].c_str(),
        rows["letters per KB"].c_str(),
        rows["non-ASCII letters, % of letters"].c_str(),
        rows["digits per KB"].c_str(), rows["dashes per KB"].c_str(),
        rows["gaps between words per KB"].c_str(),
        rows["gaps of more than one space per KB"].c_str(),
        rows["gaps of more than one space, mean bytes"].c_str(),
        rows["gaps holding a tab per KB"].c_str(),
        rows["words in <> per KB"].c_str(),
        rows["words in <> that are tags, a letter, '/' or '!' after '<', %"]
            .c_str(),
        List(rows, lengths).c_str(), List(rows, oneCharacter).c_str(),
        List(rows, opening).c_str(), List(rows, closing).c_str(),
        KindList(rows, starts).c_str(), KindList(rows, later).c_str(),
        rows["words before a word in <> after a line's first, mean"].c_str());
  }
  std::printf("};\n");
}
