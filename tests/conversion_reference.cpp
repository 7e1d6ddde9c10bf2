#include "conversion_reference.h"

#include <algorithm>
#include <map>
#include <optional>

// Lists of names, as data: the named references of the HTML standard, and
// the elements that a browser lays out apart from the line of text.
#include "detail/markup.h"
#include "detail/named_references.h"

namespace lumvik::testing {

namespace {

constexpr std::string_view kEntity = "&nbsp;";
// How far the conversion looks ahead: for the end of markup, and over the
// bytes between two words.
constexpr std::size_t kLookAhead = 64 * 1024;
// The longest character reference, "&CounterClockwiseContourIntegral;".
constexpr std::size_t kLongestReference = 33;

// What a character is to the rules of the words.
enum class Class { kLetterOrDigit, kOpening, kClosing, kDash, kOther };

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsTagSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
// What a browser takes as white space; every other control code is a
// character it draws.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
bool IsBreak(char c) { return c == '\n' || c == '\r'; }
bool IsGapByte(char c) { return c == ' ' || c == '\t'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

Class ClassOf(char32_t code) {
  constexpr char32_t kDashes[] = {U'-',   U'|',   0x2010, 0x2011, 0x2012,
                                  0x2013, 0x2014, 0x2015, 0x2212};
  // Brackets and quotes that open, and the marks that close.
  constexpr char32_t kOpening[] = {U'(',   U'[',   U'{',   0x201E, U'"',
                                   0x201C, 0x2018, 0x201A, U'\'',  0xAB,
                                   0xBB,   0x2039, 0x203A};
  constexpr char32_t kClosing[] = {U'.', U',', U';', U':',   U'!',  U'?',
                                   U')', U']', U'}', 0x201D, 0x2026};
  const auto in = [code](const auto& set) {
    return std::find(std::begin(set), std::end(set), code) != std::end(set);
  };
  if (in(kDashes)) return Class::kDash;
  if (in(kOpening)) return Class::kOpening;
  if (in(kClosing)) return Class::kClosing;
  if (code >= 0x80) return Class::kLetterOrDigit;
  const char c = static_cast<char>(code);
  return IsLetter(c) || IsDigit(c) ? Class::kLetterOrDigit : Class::kOther;
}

// A character after which a browser may break the line before a no-break
// space: the hyphen-minus and the bar, the hyphen and the figure and en
// dashes (not the em dash, the bar U+2015 or the minus), the hyphenation
// point and the spaces that do not hold. A gap after it is never tied.
bool BreaksBeforeBound(char32_t code) {
  constexpr char32_t kBreaking[] = {
      U'-',   U'|',   0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
      0x2004, 0x2005, 0x2006, 0x2008, 0x2009, 0x200A, 0x200B,
      0x2010, 0x2012, 0x2013, 0x2027, 0x205F, 0x2E17, 0x3000};
  return std::find(std::begin(kBreaking), std::end(kBreaking), code) !=
         std::end(kBreaking);
}

// The code point of bytes when they are exactly one well-formed UTF-8
// character of two to four bytes: the shortest form of a code point up to
// U+10FFFF that is no surrogate.
std::optional<char32_t> Utf8Character(std::string_view bytes) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
  };
  std::size_t length;
  char32_t code;
  if (bytes.empty()) return std::nullopt;
  if (byte(0) >= 0xC0 && byte(0) < 0xE0) {
    length = 2;
    code = byte(0) & 0x1F;
  } else if (byte(0) >= 0xE0 && byte(0) < 0xF0) {
    length = 3;
    code = byte(0) & 0x0F;
  } else if (byte(0) >= 0xF0 && byte(0) < 0xF8) {
    length = 4;
    code = byte(0) & 0x07;
  } else {
    return std::nullopt;
  }
  if (bytes.size() != length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    code = code << 6 | (byte(i) & 0x3F);
  }
  const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < shortest[length] || code > 0x10FFFF) return std::nullopt;
  if (code >= 0xD800 && code <= 0xDFFF) return std::nullopt;
  return code;
}

// What a numeric reference stands for, as HTML reads it: nothing or too much
// is U+FFFD, and 0x80 to 0x9F are the characters of Windows-1252.
char32_t NumericReferenceCode(std::uint64_t value) {
  constexpr char32_t kWindows1252[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0xFFFD;
  if (value >= 0x80 && value <= 0x9F) return kWindows1252[value - 0x80];
  return static_cast<char32_t>(value);
}

struct Reference {
  std::size_t length;
  char32_t code;
};

// The character reference at text[at], the '&': a name of the HTML
// standard's list or a decimal or hexadecimal number, ending in ';'.
std::optional<Reference> ReferenceAt(std::string_view text, std::size_t at) {
  const std::size_t end = text.find(';', at);
  if (end == text.npos || end + 1 - at > kLongestReference) return std::nullopt;
  const std::string_view body = text.substr(at + 1, end - at - 1);
  if (body.size() >= 2 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
      if (!(hex ? IsHexDigit(c) : IsDigit(c))) return std::nullopt;
      const int digit = IsDigit(c) ? c - '0' : Lower(c) - 'a' + 10;
      value =
          std::min<std::uint64_t>(value * (hex ? 16 : 10) + digit, 0x110000);
    }
    return Reference{end + 1 - at, NumericReferenceCode(value)};
  }
  static const std::map<std::string_view, char32_t> names = [] {
    std::map<std::string_view, char32_t> names;
    for (const detail::NamedReference& named : detail::kNamedReferences)
      names[named.name] = named.code;
    return names;
  }();
  const auto named = names.find(body);
  if (named == names.end()) return std::nullopt;
  return Reference{end + 1 - at, named->second};
}

bool StartsWithName(std::string_view text, std::size_t at,
                    std::string_view name) {
  if (text.size() < at + name.size() + 1) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (Lower(text[at + i]) != name[i]) return false;
  const char after = text[at + name.size()];
  return IsTagSpace(after) || after == '/' || after == '>';
}

// Where the tag from at ends (after its '>'), skipping quoted values.
std::optional<std::size_t> TagEnd(std::string_view text, std::size_t at) {
  char quote = 0;
  bool afterEquals = false;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '>') {
      return i + 1;
    } else if (afterEquals && (c == '"' || c == '\'')) {
      quote = c;
      afterEquals = false;
    } else if (c == '=') {
      afterEquals = true;
    } else if (!IsTagSpace(c)) {
      afterEquals = false;
    }
  }
  return std::nullopt;
}

// What a '<' opens, as far as the look-ahead shows.
struct Opened {
  enum class Kind {
    kNothing,
    kMarkup,
    // Markup that does not end within the look-ahead: its first bytes stand
    // as they are, a word of their own.
    kTooLong,
    // Markup whose end the text never reaches: the rest of the text is text.
    kUnclosed,
  };
  Kind kind;
  std::size_t end = 0;
};

Opened OpenedAt(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  std::optional<std::size_t> end;
  if (rest.size() >= 2 && IsLetter(rest[1])) {
    end = TagEnd(text, at);
  } else if (rest.size() >= 3 && rest[1] == '/' && IsLetter(rest[2])) {
    end = TagEnd(text, at);
  } else if (rest.starts_with("<!--")) {
    const std::size_t close = text.find("-->", at + 2);
    if (close != text.npos) end = close + 3;
  } else if (rest.starts_with("<!") || rest.starts_with("<?")) {
    const std::size_t close = text.find('>', at + 2);
    if (close != text.npos) end = close + 1;
  } else {
    return {Opened::Kind::kNothing};
  }
  if (end && *end - at <= kLookAhead + 1) return {Opened::Kind::kMarkup, *end};
  if (rest.size() >= kLookAhead + 1)
    return {Opened::Kind::kTooLong, at + kLookAhead + 1};
  return {Opened::Kind::kUnclosed};
}

constexpr std::string_view kRawBlockNames[] = {"script", "style", "textarea",
                                               "pre"};
// Raw elements that stand in a line of text, each a word.
constexpr std::string_view kRawWordNames[] = {"code", "kbd", "samp"};
// Elements that may hold themselves.
constexpr std::string_view kNestingNames[] = {"pre", "code", "kbd", "samp"};

template <std::size_t kCount>
bool IsOneOf(std::string_view name, const std::string_view (&names)[kCount]) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The element name of a tag, in lower case: after "<" or "</", up to a tag
// space, '/' or '>'.
std::string TagName(std::string_view tag) {
  std::size_t at = tag[1] == '/' ? 2 : 1;
  std::string name;
  for (; at < tag.size() && !IsTagSpace(tag[at]) && tag[at] != '/' &&
         tag[at] != '>';
       ++at)
    name += Lower(tag[at]);
  return name;
}

// Where the content of a raw element that starts at content ends, with its
// end tag, and where that end tag starts; the end of the text for both when
// it has none.
std::size_t RawEnd(std::string_view text, std::size_t content,
                   std::string_view name, bool& open, std::size_t& endTag) {
  const bool nests = IsOneOf(name, kNestingNames);
  int depth = 0;
  for (std::size_t i = content; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    if (nests && StartsWithName(text, i + 1, name)) {
      ++depth;
    } else if (i + 1 < text.size() && text[i + 1] == '/' &&
               StartsWithName(text, i + 2, name)) {
      if (depth-- > 0) continue;
      const std::size_t close = text.find('>', i + 2 + name.size());
      endTag = i;
      if (close != text.npos) return close + 1;
      break;
    }
  }
  open = true;
  endTag = text.size();
  return text.size();
}

// A piece of the text as read, before lines: a byte or character of text,
// with its class, or a whole piece of markup or reference.
struct Unit {
  Piece piece;
  Class character = Class::kOther;
  bool breaks = false;
};

Unit Character(std::string_view bytes, char32_t code) {
  if (code == 0xA0) return {{std::string(bytes), Piece::Kind::kBound}};
  return {{std::string(bytes), Piece::Kind::kCharacter},
          ClassOf(code),
          BreaksBeforeBound(code)};
}

std::vector<Unit> Units(std::string_view text, bool markup, bool& openAtEnd);

// A raw element that stands as a word, from its start tag to the end of its
// end tag, and its content: a one-character word when the content is one
// character, a reference counting as one, that is neither a blank nor a
// no-break space, and the element ends within the look-ahead after its start
// tag. Markup that is a word of its own otherwise.
Unit WordElement(std::string_view element, std::string_view content,
                 std::size_t afterStartTag) {
  Unit word{{std::string(element), Piece::Kind::kWordMarkup}};
  bool open;
  const std::vector<Unit> units = Units(content, true, open);
  if (afterStartTag > kLookAhead || content.find('<') != content.npos ||
      units.size() != 1 || units[0].piece.kind != Piece::Kind::kCharacter ||
      IsBlank(units[0].piece.bytes[0]))
    return word;
  word.piece.kind = Piece::Kind::kCharacter;
  word.character = units[0].character;
  word.breaks = units[0].breaks;
  return word;
}

// The text cut into units: markup (when it counts) whole, character
// references (likewise) whole, each other character alone.
std::vector<Unit> Units(std::string_view text, bool markup, bool& openAtEnd) {
  std::vector<Unit> units;
  std::size_t plainUntil = 0;
  openAtEnd = false;
  for (std::size_t i = 0; i < text.size();) {
    const bool read = markup && i >= plainUntil;
    if (read && text[i] == '<') {
      const Opened opened = OpenedAt(text, i);
      if (opened.kind == Opened::Kind::kMarkup) {
        const std::string_view tag = text.substr(i, opened.end - i);
        const bool start = IsLetter(tag[1]);
        const std::string name = start || tag[1] == '/' ? TagName(tag) : "";
        Piece::Kind kind = Piece::Kind::kBlockMarkup;
        std::size_t stop = opened.end;
        if (start && IsOneOf(name, kRawWordNames)) {
          bool open = false;
          std::size_t endTag;
          stop = RawEnd(text, opened.end, name, open, endTag);
          openAtEnd |= open;
          if (!open) {
            units.push_back(
                WordElement(text.substr(i, stop - i),
                            text.substr(opened.end, endTag - opened.end),
                            stop - opened.end));
            i = stop;
            continue;
          }
          kind = Piece::Kind::kWordMarkup;
        } else if (start && IsOneOf(name, kRawBlockNames)) {
          std::size_t endTag;
          stop = RawEnd(text, opened.end, name, openAtEnd, endTag);
        } else if (!name.empty() && !IsOneOf(name, detail::kBlockNames)) {
          // Tags of text, and those of names a browser does not know.
          kind = Piece::Kind::kInlineTag;
        }
        units.push_back({{std::string(text.substr(i, stop - i)), kind}});
        i = stop;
        continue;
      }
      if (opened.kind == Opened::Kind::kTooLong) {
        units.push_back({{std::string(text.substr(i, opened.end - i)),
                          Piece::Kind::kWordMarkup}});
        i = opened.end;
        continue;
      }
      if (opened.kind == Opened::Kind::kUnclosed) plainUntil = text.size();
    }
    if (read && text[i] == '&') {
      if (const std::optional<Reference> reference = ReferenceAt(text, i)) {
        const std::string_view bytes = text.substr(i, reference->length);
        const char32_t code = reference->code;
        units.push_back(code == '\t' || code == '\n' || code == '\f' ||
                                code == '\r' || code == ' '
                            ? Unit{{std::string(bytes), Piece::Kind::kBound}}
                            : Character(bytes, code));
        i += reference->length;
        continue;
      }
    }
    std::size_t length = 1;
    char32_t code = 0xFFFD;
    for (std::size_t n = 2; n <= 4; ++n) {
      if (const std::optional<char32_t> utf8 =
              Utf8Character(text.substr(i, n))) {
        length = n;
        code = *utf8;
      }
    }
    if (length == 1 && static_cast<unsigned char>(text[i]) < 0x80)
      code = static_cast<unsigned char>(text[i]);
    units.push_back(Character(text.substr(i, length), code));
    i += length;
  }
  return units;
}

// Reads the units into the joined line or the kept lines: trims the lines,
// joins them, and gathers the stretch between two words, which, when it
// runs past the look-ahead as it is read, stays as it is.
class Lines {
 public:
  explicit Lines(bool keep) : keep_(keep) {}

  void Take(const Unit& unit) {
    const std::string& bytes = unit.piece.bytes;
    const bool text = unit.piece.kind == Piece::Kind::kCharacter;
    if (text && IsBreak(bytes[0])) return Break(bytes[0]);
    if (text && IsBlank(bytes[0])) return Blank(bytes[0]);
    Content(unit);
  }

  std::vector<Unit> Finish() {
    EndStretch();
    if (keep_ && !held_.empty())
      read_.push_back(Unit{{held_, Piece::Kind::kKept}});
    if (keep_ && !before_.empty())
      read_.insert(read_.begin(), Unit{{before_, Piece::Kind::kKept}});
    return std::move(read_);
  }

 private:
  // Before any content, kept lines keep their blanks and joined ones lose
  // them, as at the start of every joined line.
  void Blank(char c) {
    if (keep_ ? !started_ : !lineHasContent_) {
      if (keep_) before_ += c;
      return;
    }
    if (spill_) return Pass(std::string(1, c));
    held_ += c;
    CheckLength();
  }

  void Break(char c) {
    if (!keep_) {
      held_.clear();
      lineHasContent_ = false;
      spill_ = false;
    } else if (!started_) {
      before_ += c;
    } else if (spill_) {
      Pass(std::string(1, c));
    } else {
      held_ += c;
      heldBreak_ = true;
      CheckLength();
    }
  }

  void Content(const Unit& unit) {
    if (!keep_ && !lineHasContent_ && started_) Gap(" ");
    lineHasContent_ = true;
    started_ = true;
    CommitHeld();
    const Piece::Kind kind = unit.piece.kind;
    if (kind == Piece::Kind::kBound || kind == Piece::Kind::kInlineTag) {
      if (spill_) return Pass(unit.piece.bytes);
      stretch_.push_back(unit);
      stretchBytes_ += unit.piece.bytes.size();
      return CheckLength();
    }
    spill_ = false;
    EndStretch();
    read_.push_back(unit);
  }

  void Gap(const std::string& bytes) {
    stretch_.push_back({{bytes, Piece::Kind::kGap}});
    stretchBytes_ += bytes.size();
  }

  // The blanks held are within the line after all: a line gap as a whole;
  // within a line, spaces and tabs are gaps and the other blanks
  // characters.
  void CommitHeld() {
    if (heldBreak_) {
      Gap(held_);
    } else {
      std::string gap;
      for (const char c : held_) {
        if (IsGapByte(c)) {
          gap += c;
          continue;
        }
        if (!gap.empty()) Gap(gap);
        gap.clear();
        EndStretch();
        read_.push_back(Character(std::string(1, c), c));
      }
      if (!gap.empty()) Gap(gap);
    }
    held_.clear();
    heldBreak_ = false;
  }

  void CheckLength() {
    if (stretchBytes_ + held_.size() <= kLookAhead) return;
    std::string bytes;
    for (const Unit& unit : stretch_) bytes += unit.piece.bytes;
    stretch_.clear();
    stretchBytes_ = 0;
    read_.push_back({{bytes + held_, Piece::Kind::kBlockMarkup}});
    held_.clear();
    heldBreak_ = false;
    spill_ = true;
  }

  // What follows a stretch too long stands as it is, up to the next word.
  void Pass(const std::string& bytes) { read_.back().piece.bytes += bytes; }

  void EndStretch() {
    read_.insert(read_.end(), stretch_.begin(), stretch_.end());
    stretch_.clear();
    stretchBytes_ = 0;
  }

  const bool keep_;
  bool started_ = false;
  bool lineHasContent_ = false;
  bool spill_ = false;
  bool heldBreak_ = false;
  std::string before_;
  std::string held_;
  std::vector<Unit> stretch_;
  std::size_t stretchBytes_ = 0;
  std::vector<Unit> read_;
};

// A word: the classes of its characters, markup of its own counting as two
// characters that are none of the marks.
using Word = std::vector<Class>;

// A one-character word ties the gap after it: after its opening marks, when
// a letter or digit follows them, one character that is neither a dash nor
// a closing mark; four characters at most in all.
bool TiesAfter(const Word& word) {
  if (word.empty() || word.size() > 4) return false;
  std::size_t opening = 0;
  while (opening < word.size() && word[opening] == Class::kOpening) ++opening;
  const std::size_t core =
      opening < word.size() && word[opening] == Class::kLetterOrDigit
          ? word.size() - opening
          : word.size();
  return core == 1 && word.back() != Class::kDash &&
         word.back() != Class::kClosing;
}

// A standing dash, or one to four closing marks, ties the gap before it.
bool TiesBefore(const Word& word) {
  if (word.size() == 1 && word[0] == Class::kDash) return true;
  return !word.empty() && word.size() <= 4 &&
         std::all_of(word.begin(), word.end(),
                     [](Class c) { return c == Class::kClosing; });
}

// The pieces with the ties written: a run of text ends at block markup;
// within it, the words stand between the stretches that hold a gap or a
// bound, and such a stretch is tied when a word before it ties after or a
// word after it ties before. Tied, each gap as a browser shows it (gaps
// with only tags between them) becomes one entity.
std::string Tie(const std::vector<Unit>& units) {
  struct Segment {
    bool separator;
    std::size_t from;
    std::size_t to;
    Word word;
    // A word's last character lets a browser break before a no-break space.
    bool breaks = false;
  };
  std::string result;
  const auto write = [&](const Segment& segment, bool tied) {
    bool inGap = false;
    for (std::size_t i = segment.from; i < segment.to; ++i) {
      const Piece& piece = units[i].piece;
      if (!tied || piece.kind == Piece::Kind::kInlineTag) {
        result += piece.bytes;
      } else if (piece.kind == Piece::Kind::kGap) {
        if (!inGap) result += kEntity;
        inGap = true;
      } else {
        result += piece.bytes;
        inGap = false;
      }
    }
  };
  std::vector<Segment> run;
  const auto endRun = [&] {
    for (std::size_t s = 0; s < run.size(); ++s) {
      const Segment& segment = run[s];
      bool tied = false;
      if (segment.separator && s > 0 && s + 1 < run.size() &&
          !run[s - 1].word.empty() && !run[s + 1].word.empty()) {
        bool hasGap = false;
        for (std::size_t i = segment.from; i < segment.to; ++i)
          hasGap |= units[i].piece.kind == Piece::Kind::kGap;
        tied = hasGap && !run[s - 1].breaks &&
               (TiesAfter(run[s - 1].word) || TiesBefore(run[s + 1].word));
      }
      write(segment, tied);
    }
    run.clear();
  };
  for (std::size_t i = 0; i < units.size(); ++i) {
    const Piece& piece = units[i].piece;
    switch (piece.kind) {
      case Piece::Kind::kKept:
      case Piece::Kind::kBlockMarkup:
        endRun();
        result += piece.bytes;
        continue;
      case Piece::Kind::kInlineTag:
        if (run.empty()) run.push_back({false, i, i, {}});
        break;
      case Piece::Kind::kGap:
      case Piece::Kind::kBound:
        if (run.empty() || !run.back().separator)
          run.push_back({true, i, i, {}});
        break;
      case Piece::Kind::kCharacter:
      case Piece::Kind::kWordMarkup:
        if (run.empty() || run.back().separator)
          run.push_back({false, i, i, {}});
        run.back().word.push_back(units[i].character);
        run.back().breaks = units[i].breaks;
        if (piece.kind == Piece::Kind::kWordMarkup)
          run.back().word.push_back(Class::kOther);
        break;
    }
    run.back().to = i + 1;
  }
  endRun();
  return result;
}

// A byte-order mark that opens the text passes before it, and the text
// starts after it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Marked(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? kByteOrderMark : "";
}

std::vector<Unit> Read(std::string_view text, const Options& options) {
  bool openAtEnd;
  Lines lines(options.lineBreaks == LineBreaks::kKeep);
  for (const Unit& unit : Units(text, options.markup, openAtEnd))
    lines.Take(unit);
  return lines.Finish();
}

}  // namespace

std::vector<Piece> ReferenceJoin(std::string_view text,
                                 const Options& options) {
  std::vector<Piece> pieces;
  const std::string_view mark = Marked(text);
  // It stands as markup that ends a run of text does.
  if (!mark.empty())
    pieces.push_back({std::string(mark), Piece::Kind::kBlockMarkup});
  for (const Unit& unit : Read(text.substr(mark.size()), options))
    pieces.push_back(unit.piece);
  return pieces;
}

std::string ReferenceConvert(std::string_view text, const Options& options) {
  const std::string_view mark = Marked(text);
  return std::string(mark) + Tie(Read(text.substr(mark.size()), options));
}

bool ReferenceEndsInElement(std::string_view text, bool markup) {
  bool openAtEnd;
  Units(text, markup, openAtEnd);
  return openAtEnd;
}

}  // namespace lumvik::testing
