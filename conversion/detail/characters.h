// What a character is to the rules of the words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lumvik::detail {

enum class CharacterClass : std::uint8_t {
  kLetterOrDigit,
  // Brackets and quotes that open: before a letter or digit they do not
  // lengthen the word.
  kOpening,
  // Marks that close; standing alone, they go with the word before.
  kClosing,
  // Dashes and bars; standing alone, they go with the word before.
  kDash,
  kOther,
};

// The classes as listed, one character at a time.
inline constexpr CharacterClass ListedClassOf(char32_t code) {
  switch (code) {
    case U'-':
    case U'|':
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
      return CharacterClass::kDash;
    case U'(':
    case U'[':
    case U'{':
    case U'"':
    case U'\'':
    case 0xAB:    // «
    case 0xBB:    // »
    case 0x2018:  // ‘
    case 0x201A:  // ‚
    case 0x201C:  // “
    case 0x201E:  // „
    case 0x2039:  // ‹
    case 0x203A:  // ›
      return CharacterClass::kOpening;
    case U'.':
    case U',':
    case U';':
    case U':':
    case U'!':
    case U'?':
    case U')':
    case U']':
    case U'}':
    case 0x201D:  // ”
    case 0x2026:  // …
      return CharacterClass::kClosing;
    default:
      break;
  }
  if ((code >= U'0' && code <= U'9') || (code >= U'A' && code <= U'Z') ||
      (code >= U'a' && code <= U'z') || code >= 0x80)
    return CharacterClass::kLetterOrDigit;
  return CharacterClass::kOther;
}

inline constexpr std::array<CharacterClass, 0x80> kAsciiClasses = [] {
  std::array<CharacterClass, 0x80> classes{};
  for (char32_t code = 0; code < 0x80; ++code)
    classes[code] = ListedClassOf(code);
  return classes;
}();

// ASCII from a table, as the marks among it are many; above it, most
// characters lie between the marks listed.
inline constexpr CharacterClass ClassOf(char32_t code) {
  if (code < 0x80) return kAsciiClasses[code];
  if (code < 0x2010 && code != 0xAB && code != 0xBB)
    return CharacterClass::kLetterOrDigit;
  return ListedClassOf(code);
}

// A character after which a browser may break the line before a no-break
// space: the hyphen-minus and the bar, the hyphen and the figure and en
// dashes (not the em dash, the bar U+2015 or the minus), the hyphenation
// point and the spaces that do not hold. A gap after it is never tied.
inline constexpr bool BreaksBeforeBound(char32_t code) {
  switch (code) {
    case U'-':
    case U'|':
    case 0x1680:
    case 0x2000:
    case 0x2001:
    case 0x2002:
    case 0x2003:
    case 0x2004:
    case 0x2005:
    case 0x2006:
    case 0x2008:
    case 0x2009:
    case 0x200A:
    case 0x200B:
    case 0x2010:
    case 0x2012:
    case 0x2013:
    case 0x2027:
    case 0x205F:
    case 0x2E17:
    case 0x3000:
      return true;
    default:
      return false;
  }
}

// The class of each byte as a character of its own: a byte above 0x7F
// alone is a letter's kind.
inline constexpr std::array<CharacterClass, 256> kByteClasses = [] {
  std::array<CharacterClass, 256> classes{};
  for (unsigned byte = 0; byte < 256; ++byte)
    classes[byte] =
        byte < 0x80 ? ClassOf(byte) : CharacterClass::kLetterOrDigit;
  return classes;
}();

// A byte of the text to tie that stands for a character of the class: how
// a character reference goes in.
inline constexpr char ByteOfClass(CharacterClass c) {
  switch (c) {
    case CharacterClass::kLetterOrDigit:
      return 'a';
    case CharacterClass::kOpening:
      return '(';
    case CharacterClass::kClosing:
      return '.';
    case CharacterClass::kDash:
      return '-';
    case CharacterClass::kOther:
      break;
  }
  return '&';
}

// The bytes that stand for a character reference in the text to tie: the
// byte of its class, or, for a dash or a character that lets the line break
// before a no-break space, its own UTF-8, which tells the two apart.
struct Visible {
  char bytes[3];
  std::size_t length;
};
inline constexpr Visible VisibleOf(char32_t code) {
  if (ClassOf(code) != CharacterClass::kDash && !BreaksBeforeBound(code))
    return {{ByteOfClass(ClassOf(code))}, 1};
  // Each of them lies below U+10000.
  if (code < 0x80) return {{static_cast<char>(code)}, 1};
  if (code < 0x800)
    return {{static_cast<char>(0xC0 | code >> 6),
             static_cast<char>(0x80 | (code & 0x3F))},
            2};
  return {{static_cast<char>(0xE0 | code >> 12),
           static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
           static_cast<char>(0x80 | (code & 0x3F))},
          3};
}

}  // namespace lumvik::detail
