#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "simd.h"

namespace lumvik::detail {

constexpr bool IsLetter(char c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
constexpr bool IsTagSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
// One bit of a mask for each byte below 64, without a branch: after a name
// a blank and a '>' come in no order.
constexpr bool IsNameEnd(char c) {
  constexpr std::uint64_t kEnds = [] {
    std::uint64_t ends = 0;
    for (char end = 0; end < 64; ++end)
      if (IsTagSpace(end) || end == '/' || end == '>')
        ends |= std::uint64_t{1} << end;
    return ends;
  }();
  const auto byte = static_cast<unsigned char>(c);
  return ((kEnds >> (byte & 63)) & (byte < 64)) != 0;
}
constexpr char Lower(char c) {
  return IsLetter(c) ? static_cast<char>(c | 0x20) : c;
}

// Reads a tag's attributes up to its closing '>', which a quoted value can
// hold without closing the tag.
struct TagReader {
  // True for the '>' that closes the tag.
  bool Ends(char c) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '>') {
      return true;
    } else if (afterEquals && (c == '"' || c == '\'')) {
      quote = c;
      afterEquals = false;
    } else if (c == '=') {
      afterEquals = true;
    } else if (!IsTagSpace(c)) {
      afterEquals = false;
    }
    return false;
  }

  char quote = 0;
  bool afterEquals = false;
};

// The end of the start or end tag whose '<' is at at, after its '>',
// read up to limit; 0 when it is none or does not end there.
inline std::size_t TagEnd(std::string_view text, std::size_t at,
                          std::size_t limit) {
  const std::size_t name = at + (text[at + 1] == '/' ? 2 : 1);
  if (name >= limit || !IsLetter(text[name])) return 0;
  // A quote opens a value only after '=' and blanks, as TagReader reads
  // it; the value, which may hold a '>', ends at the same quote.
  for (std::size_t i = name + 1; i < limit;) {
    if (i + 16 <= limit) {
      const simd::Block<16> bytes(text.data() + i);
      const std::uint64_t found =
          (bytes.Equal('>') | bytes.Equal('"') | bytes.Equal('\'')).Bits();
      if (found == 0) {
        i += 16;
        continue;
      }
      i += static_cast<std::size_t>(std::countr_zero(found));
    }
    const char c = text[i];
    if (c == '>') return i + 1;
    if (c == '"' || c == '\'') {
      std::size_t before = i - 1;
      while (IsTagSpace(text[before])) --before;
      if (text[before] == '=') {
        const void* close = std::memchr(text.data() + i + 1, c, limit - i - 1);
        if (close == nullptr) return 0;
        i = static_cast<std::size_t>(static_cast<const char*>(close) -
                                     text.data());
      }
    }
    ++i;
  }
  return 0;
}

struct RawElement {
  std::string_view name;
  bool nests;
  // Stands in a line of text as a word of its own; the others end the run
  // of text.
  bool word;
};

// Elements whose content is no text to convert. Of these, only the ones
// that a browser parses as ordinary elements can hold themselves.
inline constexpr std::array kRawElements = {
    RawElement{"script", false, false},   RawElement{"style", false, false},
    RawElement{"textarea", false, false}, RawElement{"pre", true, false},
    RawElement{"code", true, true},       RawElement{"kbd", true, true},
    RawElement{"samp", true, true}};

// The raw element that a whole tag opens, or nullptr: an end tag, comment,
// doctype or processing instruction opens none.
inline const RawElement* RawElementOf(std::string_view tag) {
  // Every element of kRawElements starts with one of these letters.
  switch (Lower(tag[1])) {
    case 'c':
    case 'k':
    case 'p':
    case 's':
    case 't':
      break;
    default:
      return nullptr;
  }
  for (const RawElement& element : kRawElements) {
    const std::size_t size = element.name.size();
    if (tag.size() < size + 2 || !IsNameEnd(tag[size + 1])) continue;
    if (std::equal(element.name.begin(), element.name.end(), tag.begin() + 1,
                   [](char a, char b) { return a == Lower(b); }))
      return &element;
  }
  return nullptr;
}

// The elements that a browser knows and lays out apart from the line of
// text around them; it lays out all others within it, as it does the
// elements of text (a, b, span and the like) and names it does not know.
inline constexpr std::string_view kBlockNames[] = {
    "address",  "applet",   "area",     "article",    "aside",      "audio",
    "base",     "basefont", "bgsound",  "blockquote", "body",       "br",
    "button",   "canvas",   "caption",  "center",     "col",        "colgroup",
    "datalist", "dd",       "details",  "dialog",     "dir",        "div",
    "dl",       "dt",       "embed",    "fieldset",   "figcaption", "figure",
    "footer",   "form",     "frame",    "frameset",   "h1",         "h2",
    "h3",       "h4",       "h5",       "h6",         "head",       "header",
    "hgroup",   "hr",       "html",     "iframe",     "image",      "img",
    "input",    "isindex",  "keygen",   "legend",     "li",         "link",
    "listing",  "main",     "map",      "marquee",    "math",       "menu",
    "menuitem", "meta",     "meter",    "multicol",   "nav",        "nextid",
    "noembed",  "noframes", "noscript", "object",     "ol",         "optgroup",
    "option",   "output",   "p",        "param",      "picture",    "plaintext",
    "pre",      "progress", "rb",       "rp",         "rt",         "rtc",
    "ruby",     "script",   "search",   "section",    "select",     "slot",
    "source",   "spacer",   "style",    "summary",    "svg",        "table",
    "tbody",    "td",       "template", "textarea",   "tfoot",      "th",
    "thead",    "title",    "tr",       "track",      "ul",         "video",
    "wbr",      "xmp"};
static_assert(std::is_sorted(std::begin(kBlockNames), std::end(kBlockNames)));

// A name of up to eight bytes as a number, in the same order as the names.
constexpr std::uint64_t NameKey(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i)
    key =
        key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
  return key;
}

// What a tag's name makes of it in a line of text.
enum TagKind : std::uint8_t {
  // It lies within the line, as the tags of text do.
  kInline = 0,
  // It ends the run of text.
  kEndsRun = 1,
  // Its start tag opens a raw element.
  kOpensRaw = 2,
};

// The kinds of the names of up to eight bytes, each key in its own place of
// a table: at the top bits of the key times a multiplier that gives no two
// keys the same place, found once by trying.
struct NameTable {
  static constexpr int kBits = 10;
  std::uint64_t multiplier = 0;
  std::array<std::uint64_t, 1 << kBits> keys{};
  std::array<std::uint8_t, 1 << kBits> kinds{};
  constexpr std::size_t PlaceOf(std::uint64_t key) const {
    return static_cast<std::size_t>((key * multiplier) >> (64 - kBits));
  }
  // A key that is no name's has the kind of a name a browser does not know;
  // without a branch, as the names of a page come in no order.
  constexpr std::uint8_t KindOf(std::uint64_t key) const {
    const std::size_t place = PlaceOf(key);
    return kinds[place] & static_cast<std::uint8_t>(-(keys[place] == key));
  }
};
inline constexpr NameTable kNameTable = [] {
  for (std::uint64_t seed = 1;; ++seed) {
    NameTable table;
    table.multiplier = seed * 0x9E3779B97F4A7C15 | 1;
    bool taken = false;
    const auto add = [&](std::string_view name, TagKind kind) {
      const std::uint64_t key = NameKey(name);
      const std::size_t place = table.PlaceOf(key);
      taken |= table.keys[place] != 0 && table.keys[place] != key;
      table.keys[place] = key;
      table.kinds[place] |= kind;
    };
    for (const std::string_view name : kBlockNames)
      if (name.size() <= 8) add(name, kEndsRun);
    for (const RawElement& element : kRawElements) add(element.name, kOpensRaw);
    if (!taken) return table;
  }
}();
inline constexpr std::string_view kLongBlockNames[] = {
    "blockquote", "figcaption", "plaintext"};

// Each byte of a name in lower case: 0 for a byte that ends it, and NUL.
inline constexpr std::array<unsigned char, 256> kNameBytes = [] {
  std::array<unsigned char, 256> bytes{};
  for (unsigned byte = 1; byte < 256; ++byte)
    bytes[byte] =
        IsNameEnd(static_cast<char>(byte))
            ? 0
            : static_cast<unsigned char>(Lower(static_cast<char>(byte)));
  return bytes;
}();

// The kind of a name keyed as NameKey keys it, of a start tag or of an end
// tag, which opens nothing.
constexpr std::uint8_t KindOfKey(std::uint64_t key, bool closing) {
  const std::uint8_t kind = kNameTable.KindOf(key);
  return closing ? kind & ~kOpensRaw : kind;
}

// Names of text of up to five bytes that pages' end tags often have,
// besides those of kNameTable.
inline constexpr std::string_view kTextNames[] = {
    "a",   "abbr",  "b",    "bdi", "bdo", "big",   "cite", "data", "del",
    "dfn", "em",    "font", "i",   "ins", "label", "mark", "nobr", "q",
    "s",   "small", "span", "sub", "sup", "time",  "tt",   "u",    "var"};

// The end tags of up to eight bytes, '<' and '>' with them, of the names
// of kNameTable and kTextNames in lower case, without a blank: pages' most
// common tags, each read at once from its bytes as one number, the first
// byte lowest, of which a place of a table holds the kind. Any other tag,
// of a name in upper case or with a blank, is none.
struct ShortTagTable {
  static constexpr int kBits = 10;
  // A key's top byte is 0 or '>', which leaves its top two bits for the
  // kind; an empty place, with all bits set, holds no key.
  static constexpr int kKindShift = 62;
  static constexpr std::uint64_t kKeyBits = ~std::uint64_t{0} >> 2;
  std::uint64_t multiplier = 0;
  std::array<std::uint64_t, 1 << kBits> entries{};
  constexpr std::size_t PlaceOf(std::uint64_t key) const {
    return static_cast<std::size_t>((key * multiplier) >> (64 - kBits));
  }
  // Whether key is a short tag's, and its kind.
  constexpr bool Find(std::uint64_t key, std::uint8_t& kind) const {
    const std::uint64_t entry = entries[PlaceOf(key)];
    kind = static_cast<std::uint8_t>(entry >> kKindShift);
    return (entry & kKeyBits) == key;
  }
};
static_assert((kEndsRun | kOpensRaw) < 4);
constexpr std::uint64_t ShortTagKey(std::string_view tag) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < tag.size(); ++i)
    key |= std::uint64_t{static_cast<unsigned char>(tag[i])} << (8 * i);
  return key;
}
inline constexpr ShortTagTable kShortTags = [] {
  constexpr std::size_t kMost =
      2 *
      (std::size(kBlockNames) + kRawElements.size() + std::size(kTextNames));
  std::array<std::uint64_t, kMost> entries{};
  std::size_t count = 0;
  const auto add = [&](std::string_view name) {
    const std::size_t size = name.size() + 3;
    if (size > 8) return;
    char tag[8]{'<', '/'};
    std::copy(name.begin(), name.end(), tag + 2);
    tag[size - 1] = '>';
    const std::uint64_t entry =
        ShortTagKey({tag, size}) | std::uint64_t{KindOfKey(NameKey(name), true)}
                                       << ShortTagTable::kKindShift;
    if (std::find(entries.begin(), entries.begin() + count, entry) ==
        entries.begin() + count)
      entries[count++] = entry;
  };
  for (const std::string_view name : kBlockNames) add(name);
  for (const RawElement& element : kRawElements) add(element.name);
  for (const std::string_view name : kTextNames) add(name);
  for (std::uint64_t seed = 1;; ++seed) {
    ShortTagTable table;
    table.multiplier = seed * 0x9E3779B97F4A7C15 | 1;
    std::array<std::uint64_t, (1 << ShortTagTable::kBits) / 64> taken{};
    std::size_t placed = 0;
    for (; placed < count; ++placed) {
      const std::size_t place =
          table.PlaceOf(entries[placed] & ShortTagTable::kKeyBits);
      const std::uint64_t bit = std::uint64_t{1} << (place % 64);
      if ((taken[place / 64] & bit) != 0) break;
      taken[place / 64] |= bit;
    }
    if (placed < count) continue;
    table.entries.fill(~std::uint64_t{0});
    for (std::size_t i = 0; i < count; ++i)
      table.entries[table.PlaceOf(entries[i] & ShortTagTable::kKeyBits)] =
          entries[i];
    return table;
  }
}();

// The kind of a whole start or end tag, from its name in any case: the
// raw elements of kRawElements open with their start tags, and the names of
// kBlockNames end the run of text.
inline std::uint8_t TagKindOf(std::string_view tag) {
  const bool closing = tag[1] == '/';
  std::size_t at = closing ? 2 : 1;
  const std::size_t from = at;
  std::uint64_t key = 0;
  for (; at < tag.size(); ++at) {
    const unsigned char lower = kNameBytes[static_cast<unsigned char>(tag[at])];
    if (lower == 0) {
      // A browser reads a NUL of a name as U+FFFD: no name it knows, while
      // in the key it would stand for the end of a shorter name.
      if (tag[at] == '\0') return kInline;
      break;
    }
    if (at - from == 8) {
      // A longer name, of which three end the run and none is raw.
      std::size_t end = at;
      while (end < tag.size() && !IsNameEnd(tag[end])) ++end;
      if (end - from > 10) return kInline;
      char name[10];
      for (std::size_t i = from; i < end; ++i) name[i - from] = Lower(tag[i]);
      const std::string_view longName(name, end - from);
      return std::find(std::begin(kLongBlockNames), std::end(kLongBlockNames),
                       longName) != std::end(kLongBlockNames)
                 ? kEndsRun
                 : kInline;
    }
    key = key << 8 | lower;
  }
  if (at == from) return kInline;
  key <<= 8 * (8 - (at - from));
  return KindOfKey(key, closing);
}

// True when a whole start or end tag ends the run of text.
inline bool EndsRun(std::string_view tag) {
  return (TagKindOf(tag) & kEndsRun) != 0;
}

}  // namespace lumvik::detail
