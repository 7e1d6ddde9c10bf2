// What a character is to the rules of the words.
#pragma once

#include <array>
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

inline constexpr CharacterClass ClassOf(char32_t code) {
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

}  // namespace lumvik::detail
