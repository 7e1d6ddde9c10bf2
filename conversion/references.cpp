/*
 * Recognises a character reference, by number or by name, at the front of a byte sequence and
 * gives its length and code point. ReferenceAt scans up to the semicolon, then hands the number to
 * NumberCode or the name to NamedCode. Input that runs out first gives kMore, so a caller can ask
 * again with more bytes; a byte that cannot belong gives kNone.
 */
#include "detail/references.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace lumvik::detail {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Setting bit 0x20 folds upper case onto lower: 'A' (0x41) becomes 'a' (0x61).
bool IsHexDigit(char c) {
  return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
bool IsNameCharacter(char c) {
  return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// A number as HTML reads it; of the characters of Windows-1252 that 0x80 to
// 0x9F stand for, the marks and dashes: the rest are letters' kind as the
// numbers themselves are.
char32_t NumberCode(std::uint32_t value) {
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0xFFFD;
  switch (value) {
    case 0x82:
      return 0x201A;
    case 0x84:
      return 0x201E;
    case 0x85:
      return 0x2026;
    case 0x8B:
      return 0x2039;
    case 0x91:
      return 0x2018;
    case 0x93:
      return 0x201C;
    case 0x94:
      return 0x201D;
    case 0x96:
      return 0x2013;
    case 0x97:
      return 0x2014;
    case 0x9B:
      return 0x203A;
    default:
      return value;
  }
}

// The code point of a name that a browser knows, or nothing.
const char32_t* NamedCode(std::string_view name) {
  // Built once, on the first call, and unchanged afterwards, so the pointers returned into it stay
  // valid.
  static const std::unordered_map<std::string_view, char32_t> codes = [] {
    std::unordered_map<std::string_view, char32_t> codes;
    for (const NamedReference& named : kNamedReferences)
      codes.emplace(named.name, named.code);
    return codes;
  }();
  const auto found = codes.find(name);
  return found == codes.end() ? nullptr : &found->second;
}

}  // namespace

Reference ReferenceAt(std::string_view bytes) {
  const std::size_t limit = std::min(bytes.size(), kLongestReference);
  // For "&#x41;" the digits start at 3, value goes 4, then 65, and the semicolon at 5 gives length
  // 6.
  if (limit >= 2 && bytes[1] == '#') {
    std::size_t at = 2;
    const bool hex = at < limit && (bytes[at] == 'x' || bytes[at] == 'X');
    at += hex ? 1 : 0;
    const std::size_t digits = at;
    std::uint32_t value = 0;
    for (; at < limit; ++at) {
      const char c = bytes[at];
      if (c == ';') {
        if (at == digits) return {Reference::Kind::kNone};
        return {Reference::Kind::kReference, at + 1, NumberCode(value)};
      }
      if (!(hex ? IsHexDigit(c) : IsDigit(c))) return {Reference::Kind::kNone};
      const std::uint32_t digit =
          IsDigit(c) ? c - '0'
                     : static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
      // Capped just past the last code point, so long numbers cannot overflow 32 bits and
      // NumberCode still turns them into 0xFFFD.
      value =
          std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
    }
  } else {
    for (std::size_t at = 1; at < limit; ++at) {
      const char c = bytes[at];
      if (c == ';') {
        const char32_t* code = NamedCode(bytes.substr(1, at - 1));
        if (code == nullptr) return {Reference::Kind::kNone};
        return {Reference::Kind::kReference, at + 1, *code};
      }
      if (!IsNameCharacter(c)) return {Reference::Kind::kNone};
    }
  }
  // No semicolon yet: more bytes can help only while the length limit is not reached.
  return {limit < kLongestReference && limit == bytes.size()
              ? Reference::Kind::kMore
              : Reference::Kind::kNone};
}

}  // namespace lumvik::detail
