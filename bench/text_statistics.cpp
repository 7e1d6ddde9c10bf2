// The figures of real text that the benchmark's generated texts follow, one
// column per file, so that a generated text and the real one it stands for
// can be read side by side. Prose: its lines, words, one-character words,
// marks and blanks; with --html, a page's markup.
// With --fortunes, the fortunes-pl files first: all of them, then those of
// each kind together.
// With --header, instead, bench/fortunes_figures.h, which the generated
// prose is drawn from.
// Usage: text_statistics [--fortunes] [FILE...] | --fortunes --header |
//        --html FILE...
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures.h"
#include "fortunes.h"
#include "prose_figures.h"

namespace {

using Counts = std::map<std::string, double>;

// UTF-8 continuation bytes have 10 as their top two bits, 0x80 to 0xBF, so neither ASCII nor a
// lead byte matches.
bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
// The characters of a word, each as its UTF-8 bytes.
std::vector<std::string_view> Characters(std::string_view word) {
  // The views point into the word's own bytes, so they are good only as long as the text behind
  // it.
  std::vector<std::string_view> characters;
  for (std::size_t at = 0; at < word.size();) {
    // The first byte is taken whatever it is, so malformed UTF-8 still moves the loop forward and
    // no byte is lost.
    std::size_t end = at + 1;
    while (end < word.size() && IsContinuation(word[end])) ++end;
    characters.push_back(word.substr(at, end - at));
    at = end;
  }
  return characters;
}

// Latin letters: ASCII, and the two-byte ones from U+00C0 to U+017F, which
// hold every Polish letter.
bool IsLetter(std::string_view character) {
  if (character.size() == 1) return IsAsciiLetter(character[0]);
  // The lead bytes 0xC3 to 0xC5 span that range: ą is C4 85 and ł is C5 82.
  const auto lead = static_cast<unsigned char>(character[0]);
  return character.size() == 2 && lead >= 0xC3 && lead <= 0xC5;
}

// Straight quotes and guillemets are in this list and in IsClosing's, since they can stand at
// either end of a word; Word tries this one first.
bool IsOpening(std::string_view c) {
  return IsOneOf(
      c, {"(", "[", "{", "„", "“", "\"", "'", "‘", "‚", "«", "»", "‹", "›"});
}

bool IsClosing(std::string_view c) {
  return IsOneOf(c, {".", ",", ";", ":", "!", "?", ")", "]", "}", "”", "\"",
                     "'", "’", "…", "»", "«"});
}

// Unlike the two lists above, this one is asked about every character of a word, so an apostrophe
// inside a word counts too.
bool IsQuote(std::string_view c) {
  return IsOneOf(c,
                 {"\"", "'", "„", "”", "“", "‘", "’", "‚", "«", "»", "‹", "›"});
}

bool IsBracket(std::string_view c) {
  return IsOneOf(c, {"(", ")", "[", "]", "{", "}"});
}

bool IsDash(std::string_view c) {
  return IsOneOf(c, {"-", "‐", "‒", "–", "—", "―", "−"});
}

// A word in angle brackets, such as a nick in a chat log or a tag without
// attributes, at the start of text: its bytes, or 0.
std::size_t BracketedLength(std::string_view text) {
  // The shortest match is three bytes, such as "<a>".
  if (text.size() < 3 || text[0] != '<') return 0;
  // The search starts after the '<', so a blank or a second '<' before the '>' gives 0, and end >
  // 1 turns down "<>x". Both "<nick>" and "<nick>:" give 6: a caller that wants the whole word in
  // brackets compares the result with the word's length.
  const std::size_t end = text.find_first_of(" \t<>", 1);
  return end != text.npos && end > 1 && text[end] == '>' ? end + 1 : 0;
}

// Markup to the conversion: a letter, '/' or '!' after the '<'.
bool IsTag(std::string_view bracketed) {
  // Call this only where BracketedLength is not 0, which ensures there is a second byte to read.
  return IsAsciiLetter(bracketed[1]) || bracketed[1] == '/' ||
         bracketed[1] == '!';
}

// The most common keys of counts, most common first.
std::vector<std::string> Commonest(const Counts& counts, std::size_t how_many) {
  // Negated counts make an ascending sort put the largest first and leave ties in key order, so
  // the result is the same on each run: a 2, b 5, c 2 gives b, a, c.
  std::vector<std::pair<double, std::string>> sorted;
  for (const auto& [key, count] : counts) sorted.emplace_back(-count, key);
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < std::min(how_many, sorted.size()); ++i)
    keys.push_back(sorted[i].second);
  return keys;
}

// Built in one pass: the constructor cuts the text into lines, Line cuts those into words, and
// Word looks at the characters; Style and Of only read the totals. Lines must come in text order,
// since after_blank and each Kinds::last carry over from one to the next. Counts are doubles so
// that the ratios divide without casts.
struct Prose {
  double bytes = 0, lines = 0, blank_lines = 0, blank_after_blank = 0,
         indented_lines = 0, later_bracketed_lines = 0, words_before_later = 0;
  bool after_blank = false;
  // How the non-blank lines open, and how often the next non-blank line
  // opens the same way: by what they are indented with, and by a first word
  // that is in angle brackets ("<>") or one character, or else ("").
  struct Kinds {
    // followed leaves out the text's last non-blank line, which has no successor, so again /
    // followed is a true share. Lines of kinds "", "<>", "<>" give "<>" 2 lines, 1 followed and 1
    // again: 100%.
    Counts lines, followed, again;
    std::optional<std::string> last;
    void Add(const std::string& kind) {
      if (last) {
        ++followed[*last];
        again[*last] += kind == *last;
      }
      ++lines[kind];
      last = kind;
    }
  };
  Kinds indented, opened, started, later;
  // Each length is kept, not just a sum, because the percentiles need the whole distribution.
  std::vector<std::size_t> line_bytes;  // of the non-blank lines
  double words = 0, letters = 0, non_ascii_letters = 0, non_ascii_bytes = 0,
         digits = 0, quotes = 0, brackets = 0, dashes = 0, gaps = 0,
         blank_runs = 0, blank_run_bytes = 0, tab_gaps = 0, tabs = 0, opens = 0,
         bracketed = 0, bracketed_bytes = 0, tags = 0, raw_opens = 0,
         ampersands = 0;
  // Key 0 holds the one-character words and the words made of marks alone.
  std::map<std::size_t, double> core_lengths;  // characters, marks aside
  Counts one_character_words, openings, closings;

  void Word(std::string_view word) {
    ++words;
    const auto characters = Characters(word);
    for (const std::string_view c : characters) {
      if (IsLetter(c)) {
        ++letters;
        if (c.size() > 1) ++non_ascii_letters;
      }
      if (c.size() == 1 && c[0] >= '0' && c[0] <= '9') ++digits;
      if (IsQuote(c)) ++quotes;
      if (IsBracket(c)) ++brackets;
      if (IsDash(c)) ++dashes;
    }
    // A lone character is counted whole, even a dash or a bracket, and never as an opening or
    // closing mark; returning here keeps it out of both maps.
    if (characters.size() == 1) {
      ++one_character_words[std::string(characters[0])];
      ++core_lengths[0];
      return;
    }
    // Marks are peeled off the front, then off the back, and what is left is the core. „(tak)”,
    // has 8 characters: first stops at 2, last at 5, and the core length is 3.
    std::size_t first = 0, last = characters.size();
    while (first < last && IsOpening(characters[first]))
      ++openings[std::string(characters[first++])];
    // The bound at first keeps a mark already counted as opening from being counted again as
    // closing.
    while (last > first && IsClosing(characters[last - 1]))
      ++closings[std::string(characters[--last])];
    ++core_lengths[last - first];
  }

  void Line(std::string_view line) {
    ++lines;
    // Only spaces and tabs count as blank, here and wherever the line is split below.
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == line.npos) {
      ++blank_lines;
      blank_after_blank += after_blank;
      after_blank = true;
      // Blank lines stop here, so they do not break a run of one kind, and their tabs are not
      // counted.
      return;
    }
    after_blank = false;
    // The added byte stands for the newline that the constructor cut off.
    line_bytes.push_back(line.size() + 1);
    indented_lines += start > 0;
    // The key is the exact indentation, so a tab and eight spaces are different kinds, and the
    // empty key means not indented.
    indented.Add(std::string(line.substr(0, start)));
    // With no blank after the word the search gives npos, and substr then takes the rest of the
    // line.
    const std::string_view first =
        line.substr(start, line.find_first_of(" \t", start) - start);
    const std::string opening = BracketedLength(first) == first.size() ? "<>"
                                : Characters(first).size() == 1
                                    ? std::string(first)
                                    : "";
    opened.Add(opening);
    // Both together, the indentation first.
    started.Add(std::string(line.substr(0, start)) + '|' + opening);
    // The words before the first word in <> after the line's first, if any.
    std::size_t words_before = 0, later_at = 0;
    // words_before goes up once a word is done, so inside the body it is the number of words
    // before the current one.
    for (std::size_t at = start; at < line.size(); ++words_before) {
      const std::size_t end =
          std::min(line.find_first_of(" \t", at), line.size());
      Word(line.substr(at, end - at));
      // The line's first word is excluded, so a match has at least one word before it and later_at
      // == 0 can mean none yet. "12:30 <nick> hej" sets it to 1; later matches do not change it.
      if (at > start && later_at == 0 &&
          BracketedLength(line.substr(at, end - at)) == end - at)
        later_at = words_before;
      const std::size_t next =
          std::min(line.find_first_not_of(" \t", end), line.size());
      // Blanks at the end of the line lead to no further word and are not a gap.
      if (next < line.size()) {
        ++gaps;
        const std::string_view gap = line.substr(end, next - end);
        // A gap with a tab counts as a tab gap only, however many spaces are in it; a single space
        // adds to gaps alone.
        if (gap.find('\t') != gap.npos) {
          ++tab_gaps;
        } else if (gap != " ") {
          ++blank_runs;
          blank_run_bytes += gap.size();
        }
      }
      at = next;
    }
    later.Add(later_at != 0 ? "<>" : "");
    if (later_at != 0) {
      ++later_bracketed_lines;
      words_before_later += later_at;
    }
    // This pass goes over the raw bytes, so it also finds the "<b>" inside "a<b>c", which the word
    // loop above does not match, and the tabs of the indentation.
    for (std::size_t at = 0; at < line.size(); ++at) {
      const char c = line[at];
      tabs += c == '\t';
      ampersands += c == '&';
      // Each byte of a multi-byte character has its high bit set, so ż adds 2.
      non_ascii_bytes += (c & 0x80) != 0;
      if (c == '<') {
        ++opens;
        if (const std::size_t length = BracketedLength(line.substr(at))) {
          ++bracketed;
          bracketed_bytes += length;
          tags += IsTag(line.substr(at));
          std::string name(line.substr(at + 1, length - 2));
          // Setting bit 0x20 lowers ASCII capitals and leaves lowercase letters, digits and '/' as
          // they are, so "<PRE>" is looked up as "pre".
          for (char& c : name) c = static_cast<char>(c | 0x20);
          raw_opens += IsRaw(name);
        }
      }
    }
  }

  explicit Prose(std::string_view text) : bytes(text.size()) {
    // A last line without a newline still counts, and a final newline adds no empty line: "a\n\nb"
    // and "a\n\nb\n" both give three lines, one of them blank.
    while (!text.empty()) {
      const std::size_t end = std::min(text.find('\n'), text.size());
      std::string_view line = text.substr(0, end);
      // Without this, an empty line ending in CR LF would hold one byte and not count as blank.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      Line(line);
      // The bound matters on a last line without a newline, where end + 1 would pass the end of
      // the text.
      text.remove_prefix(std::min(end + 1, text.size()));
    }
  }

  // A fortune file's kind: a chat log whose lines open with nicks, one with
  // the time before them, verse or code indented, a dialogue, or prose.
  std::string Style() const {
    // The tests below run in order and the first to hold decides, so a file with 3 of 10 non-blank
    // lines opening with nicks is "chat" even if it is also indented.
    const double non_blank = lines - blank_lines;
    const auto opening = [&](const std::string& kind) {
      const auto found = opened.lines.find(kind);
      return found == opened.lines.end() ? 0.0 : found->second / non_blank;
    };
    if (opening("<>") >= 0.3) return "chat";
    if (later_bracketed_lines / non_blank >= 0.2) return "timed chat";
    if (indented_lines / non_blank >= 0.25) return "indented";
    if (opening("-") >= 0.15) return "dialogue";
    return "prose";
  }

  // The common figures, with the lists of marks named after the commonest
  // in first, the column that the others are read beside.
  Figures Of(const Prose& first) const {
    // Which rows there are, and their order and labels, depends on first and on constants, not on
    // this text. Columns made with the same first therefore line up row by row, as Print needs.
    const double kb = bytes / 1000, non_blank = lines - blank_lines;
    Figures f = {
        {"bytes", bytes},
        {"bytes per line", bytes / lines},
        {"blank lines, % of lines", 100 * blank_lines / lines},
        {"indented lines, % of non-blank lines",
         100 * indented_lines / non_blank},
        {"blank lines after a blank line, % of blank lines",
         100 * blank_after_blank / blank_lines},
    };
    for (const int percent : {1, 10, 25, 50, 75, 90, 99})
      f.emplace_back(
          "non-blank line bytes, percentile " + std::to_string(percent),
          Quantile(line_bytes, percent / 100.0));
    double one_character = 0;
    for (const auto& [word, count] : one_character_words)
      one_character += count;
    const auto per_word = [&](double count) { return 1000 * count / words; };
    // Where a divisor is raised to at least 1, a text with none of the thing shows 0 rather than
    // 0/0; real counts of 1 or more are unchanged.
    f.insert(
        f.end(),
        {
            {"words per KB", words / kb},
            {"one-character words per KB", one_character / kb},
            {"bytes per one-character word", bytes / one_character},
            {"non-ASCII bytes, %", 100 * non_ascii_bytes / bytes},
            {"letters per KB", letters / kb},
            {"non-ASCII letters, % of letters",
             100 * non_ascii_letters / letters},
            {"digits per KB", digits / kb},
            {"quotes per KB", quotes / kb},
            {"brackets per KB", brackets / kb},
            {"dashes per KB", dashes / kb},
            {"gaps between words per KB", gaps / kb},
            {"gaps of more than one space per KB", blank_runs / kb},
            {"gaps of more than one space, mean bytes",
             blank_run_bytes / std::max(1.0, blank_runs)},
            {"gaps holding a tab per KB", tab_gaps / kb},
            {"tabs per KB", tabs / kb},
            {"'<' per KB", opens / kb},
            {"words in <> per KB", bracketed / kb},
            {"words in <>, mean bytes",
             bracketed_bytes / std::max(1.0, bracketed)},
            {"words in <> that are tags, a letter, '/' or '!' after '<', %",
             100 * tags / std::max(1.0, bracketed)},
            {"words in <> opening pre, code or the like per KB",
             raw_opens / kb},
            {"'&' per KB", ampersands / kb},
        });
    // A key that is common in first may be missing from this text, and then counts as zero.
    const auto lookup = [](const auto& counts, const auto& key) {
      const auto found = counts.find(key);
      return found == counts.end() ? 0.0 : found->second;
    };
    // Longer cores and those of length 0 get no row, so these rows need not add up to 1000.
    for (std::size_t length = 1; length <= 16; ++length)
      f.emplace_back("words of " + std::to_string(length) +
                         " characters besides marks, per 1000 words",
                     per_word(lookup(core_lengths, length)));
    for (const auto& key :
         Commonest(first.one_character_words, kOneCharacterWordCount))
      f.emplace_back("one-character word " + key + " per 1000 words",
                     per_word(lookup(one_character_words, key)));
    // mine and firsts are the same member of this text and of first: firsts picks the keys, mine
    // gives the values. With 12 lines followed and 9 of them by their own kind, the second row
    // shows 75.
    const auto kinds = [&](const Kinds& mine, const Kinds& firsts,
                           std::size_t how_many, auto name) {
      for (const auto& key : Commonest(firsts.lines, how_many)) {
        f.emplace_back(name(key) + ", % of non-blank lines",
                       100 * lookup(mine.lines, key) / non_blank);
        f.emplace_back("  and the next non-blank line too, %",
                       100 * lookup(mine.again, key) /
                           std::max(1.0, lookup(mine.followed, key)));
      }
    };
    kinds(opened, first.opened, 4, [](const std::string& key) {
      return key.empty()   ? std::string("lines opening otherwise")
             : key == "<>" ? std::string("lines opening with a word in <>")
                           : "lines opening with " + key;
    });
    for (const auto& key : Commonest(first.openings, kOpeningMarkCount))
      f.emplace_back("opening " + key + " per 1000 words",
                     per_word(lookup(openings, key)));
    for (const auto& key : Commonest(first.closings, kClosingMarkCount))
      f.emplace_back("closing " + key + " per 1000 words",
                     per_word(lookup(closings, key)));
    kinds(later, first.later, 2, [](const std::string& key) {
      return key.empty()
                 ? std::string("lines with no word in <> after their first")
                 : std::string("lines with a word in <> after their first");
    });
    f.emplace_back("words before a word in <> after a line's first, mean",
                   words_before_later / std::max(1.0, later_bracketed_lines));
    const auto indentation = [](std::string_view key) {
      std::string shown;
      // An indentation holds only spaces and tabs, so whatever is not a tab is shown as a space.
      for (const char c : key) shown += c == '\t' ? "\\t" : " ";
      return key.empty() ? std::string("lines not indented")
                         : "lines indented '" + shown + "'";
    };
    kinds(indented, first.indented, 9, indentation);
    kinds(started, first.started, kLineStartCount, [&](const std::string& key) {
      // The first bar is the separator even when the line opens with a bar itself, because the
      // indentation before it cannot contain one.
      const std::size_t bar = key.find('|');
      const std::string opening = key.substr(bar + 1);
      return indentation(std::string_view(key).substr(0, bar)) +
             (opening.empty() ? ", opening otherwise"
                              : ", opening with " + opening);
    });
    return f;
  }
};

std::string Contents(const char* path) {
  // Binary mode keeps the bytes as they are on disk, so the byte counts are those of the file.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "text_statistics: cannot read %s\n", path);
    std::exit(1);
  }
  return {std::istreambuf_iterator<char>(file), {}};
}

void Print(const std::vector<std::string>& names,
           const std::vector<Figures>& columns) {
  std::printf("%-52s", "");
  // Names are cut at 14 bytes to keep the columns aligned.
  for (const std::string& name : names) std::printf(" %14.14s", name.c_str());
  std::printf("\n");
  // The first column gives the labels and the number of rows; the others are read by the same
  // index and must have as many.
  for (std::size_t row = 0; row < columns.front().size(); ++row) {
    std::printf("%-52s", columns.front()[row].first.c_str());
    for (const Figures& column : columns)
      std::printf(" %14.2f", column[row].second);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  // Takes an option out of args wherever it stands, so that what remains after the three calls is
  // the list of paths.
  const auto option = [&](std::string_view name) {
    const auto found = std::find(args.begin(), args.end(), name);
    if (found == args.end()) return false;
    args.erase(found);
    return true;
  };
  const bool html = option("--html"), fortunes = option("--fortunes"),
             header = option("--header");
  if ((args.empty() && !fortunes) || (header && (!fortunes || html))) {
    std::fprintf(stderr,
                 "usage: text_statistics [--fortunes] FILE...\n"
                 "       text_statistics --fortunes --header\n"
                 "       text_statistics --html FILE...\n");
    return 2;
  }
  std::vector<std::string> names;
  std::vector<std::string> texts;
  // Of each fortunes column, how many files it holds.
  std::vector<double> files;
  if (fortunes) {
    // The whole, then the files of each kind together.
    std::map<std::string, std::pair<std::string, double>> styles;
    // The whole comes first, which makes it the column that the others take their marks and kinds
    // from.
    names.push_back("fortunes-pl");
    texts.emplace_back();
    files.push_back(0);
    for (const std::string& file : FortuneFiles()) {
      texts.front() += file;
      ++files.front();
      // Each file is judged by itself before its text is joined to the others of its kind; the map
      // lists the kinds in alphabetical order.
      auto& [text, count] = styles[Prose(file).Style()];
      text += file;
      ++count;
    }
    if (texts.front().empty()) {
      std::fprintf(stderr, "text_statistics: fortunes-pl is not installed\n");
      return 1;
    }
    for (auto& [style, text_and_count] : styles) {
      names.push_back(style);
      texts.push_back(std::move(text_and_count.first));
      files.push_back(text_and_count.second);
    }
  }
  for (const std::string_view path : args) {
    // Without a '/' the search gives npos, and adding 1 wraps to 0, which keeps the whole path as
    // the name.
    names.emplace_back(path.substr(path.find_last_of('/') + 1));
    texts.push_back(Contents(std::string(path).c_str()));
    files.push_back(1);
  }
  std::vector<Figures> columns;
  if (html) {
    for (const std::string& text : texts) columns.push_back(PageFigures(text));
  } else {
    // All texts are counted before any column is made, since each column needs the first one's
    // totals.
    std::vector<Prose> proses(texts.begin(), texts.end());
    for (const Prose& prose : proses)
      columns.push_back(prose.Of(proses.front()));
    if (fortunes) {
      // How much of the whole each kind of file is.
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const double bytes = texts[i].size();
        // The rows go in after "bytes" in every column, which keeps them aligned. A kind with 200
        // of 1000 bytes in 4 files shows 20 and 50.
        columns[i].insert(
            columns[i].begin() + 1,
            {{"bytes, % of fortunes-pl's", 100 * bytes / texts.front().size()},
             {"bytes per file", bytes / files[i]}});
      }
    }
  }
  if (header) {
    PrintFiguresHeader(names, columns);
  } else {
    Print(names, columns);
  }
}
