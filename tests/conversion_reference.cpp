#include "conversion_reference.h"

#include <optional>

namespace lumvik::testing {

namespace {

constexpr std::string_view kEntity = "&nbsp;";
// How far the conversion looks for the end of markup.
constexpr std::size_t kLookAhead = 64 * 1024;
constexpr std::string_view kRawNames[] = {"script", "style", "textarea", "pre",
                                          "code",   "kbd",   "samp"};
constexpr std::string_view kNestingNames[] = {"pre", "code", "kbd", "samp"};

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsTagSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool IsBreak(char c) { return c == '\n' || c == '\r'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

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

// Where the markup from at ends; nullopt when it opens none, npos when it
// would but never closes.
std::optional<std::size_t> MarkupEnd(std::string_view text, std::size_t at) {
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
    return std::nullopt;
  }
  if (!end || *end - at > kLookAhead + 1) return std::string_view::npos;
  return end;
}

// Where the content of a raw element that starts at content ends, with its
// end tag; the end of the text when it has none.
std::size_t RawEnd(std::string_view text, std::size_t content,
                   std::string_view name) {
  bool nests = false;
  for (const std::string_view nesting : kNestingNames) nests |= nesting == name;
  int depth = 0;
  for (std::size_t i = content; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    if (nests && StartsWithName(text, i + 1, name)) {
      ++depth;
    } else if (i + 1 < text.size() && text[i + 1] == '/' &&
               StartsWithName(text, i + 2, name)) {
      if (depth-- > 0) continue;
      const std::size_t close = text.find('>', i + 2 + name.size());
      return close == text.npos ? text.size() : close + 1;
    }
  }
  return text.size();
}

std::string_view RawName(std::string_view tag) {
  for (const std::string_view name : kRawNames)
    if (tag.size() > 1 && StartsWithName(tag, 1, name)) return name;
  return {};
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

// One character: a single byte of any value, or one UTF-8 character.
bool IsOneCharacter(std::string_view bytes) {
  return bytes.size() == 1 || Utf8Character(bytes).has_value();
}

// The hyphen-minus, the vertical bar, U+2010 to U+2015 and the minus sign.
bool IsDash(std::string_view bytes) {
  if (bytes == "-" || bytes == "|") return true;
  const std::optional<char32_t> code = Utf8Character(bytes);
  return code && ((*code >= 0x2010 && *code <= 0x2015) || *code == 0x2212);
}

std::string WordBytes(const std::vector<Piece>& word) {
  std::string bytes;
  for (const Piece& piece : word) bytes += piece.bytes;
  return bytes;
}

bool IsOneCharacterWord(const std::vector<Piece>& word) {
  for (const Piece& piece : word)
    if (piece.markup) return false;
  return IsOneCharacter(WordBytes(word));
}

bool IsDashWord(const std::vector<Piece>& word) {
  return IsOneCharacterWord(word) && IsDash(WordBytes(word));
}

bool IsTextSpace(const Piece& piece) {
  return !piece.markup && piece.bytes == " ";
}

// Whether each text space of the joined text is tied.
std::vector<bool> Ties(const std::vector<Piece>& joined) {
  std::vector<bool> tied(joined.size(), false);
  for (std::size_t i = 0; i < joined.size(); ++i) {
    if (!IsTextSpace(joined[i])) continue;
    std::vector<Piece> before;
    for (std::size_t j = i; j > 0 && !IsTextSpace(joined[j - 1]); --j)
      before.insert(before.begin(), joined[j - 1]);
    std::vector<Piece> after;
    for (std::size_t j = i + 1; j < joined.size() && !IsTextSpace(joined[j]);
         ++j)
      after.push_back(joined[j]);
    tied[i] = (IsOneCharacterWord(before) && !IsDashWord(before)) ||
              IsDashWord(after);
  }
  return tied;
}

struct Line {
  std::vector<Piece> content;
  std::string before;  // the blanks and line breaks before the content
};

// The lines that are not blank, each trimmed, with what stood before it; and
// what stands after the last one.
std::vector<Line> Lines(std::string_view text, bool markup,
                        std::string& after) {
  std::vector<Line> lines;
  std::vector<Piece> line;
  std::string gap;
  const auto endLine = [&] {
    std::size_t first = 0;
    while (first < line.size() && !line[first].markup &&
           IsBlank(line[first].bytes[0]))
      gap += line[first++].bytes;
    std::size_t last = line.size();
    while (last > first && !line[last - 1].markup &&
           IsBlank(line[last - 1].bytes[0]))
      --last;
    if (first < last) {
      lines.push_back({{line.begin() + first, line.begin() + last}, gap});
      gap.clear();
    }
    for (std::size_t i = last; i < line.size(); ++i) gap += line[i].bytes;
    line.clear();
  };
  for (Piece& piece : ReferencePieces(text, markup)) {
    if (!piece.markup && IsBreak(piece.bytes[0])) {
      endLine();
      gap += piece.bytes;
    } else {
      line.push_back(std::move(piece));
    }
  }
  endLine();
  after = gap;
  return lines;
}

}  // namespace

std::vector<Piece> ReferencePieces(std::string_view text, bool markup) {
  std::vector<Piece> pieces;
  std::size_t plainUntil = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::optional<std::size_t> end =
        markup && i >= plainUntil && text[i] == '<' ? MarkupEnd(text, i)
                                                    : std::nullopt;
    if (!end) {
      pieces.push_back({std::string(1, text[i++]), false});
    } else if (*end == text.npos) {
      // Held as a possible tag and found to be none: all of it is text.
      plainUntil = std::min(text.size(), i + kLookAhead + 1);
    } else {
      std::size_t stop = *end;
      const std::string_view name = RawName(text.substr(i, *end - i));
      if (!name.empty() && text[i + 1] != '/') stop = RawEnd(text, *end, name);
      pieces.push_back({std::string(text.substr(i, stop - i)), true});
      i = stop;
    }
  }
  return pieces;
}

std::vector<Piece> ReferenceJoin(std::string_view text, bool markup) {
  std::string after;
  std::vector<Piece> joined;
  for (const Line& line : Lines(text, markup, after)) {
    if (!joined.empty()) joined.push_back({" ", false});
    joined.insert(joined.end(), line.content.begin(), line.content.end());
  }
  return joined;
}

std::string ReferenceConvert(std::string_view text, const Options& options) {
  const bool keep = options.lineBreaks == LineBreaks::kKeep;
  std::string after;
  const std::vector<Line> lines = Lines(text, options.markup, after);
  if (lines.empty()) return keep ? std::string(text) : std::string();
  // The joined text, with the gap each join space stands for.
  std::vector<Piece> joined;
  std::vector<std::string> gaps;
  for (const Line& line : lines) {
    if (!joined.empty()) joined.push_back({" ", false});
    gaps.resize(joined.size());
    if (!joined.empty()) gaps.back() = line.before;
    joined.insert(joined.end(), line.content.begin(), line.content.end());
  }
  gaps.resize(joined.size());
  const std::vector<bool> tied = Ties(joined);
  std::string result = keep ? lines.front().before : "";
  for (std::size_t i = 0; i < joined.size(); ++i) {
    if (tied[i]) {
      result += kEntity;
    } else if (keep && IsTextSpace(joined[i]) && !gaps[i].empty()) {
      result += gaps[i];
    } else {
      result += joined[i].bytes;
    }
  }
  if (keep) result += after;
  return result;
}

}  // namespace lumvik::testing
