#pragma once

#include <cstddef>
#include <string_view>

namespace lumvik::detail {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Utf8Character {
  std::size_t length;
  char32_t code;
};

// The character that starts bytes: a well-formed UTF-8 sequence of two to
// four bytes, or else the first byte alone: an ASCII character, or a byte
// that stands for no character of its own (U+FFFD).
inline Utf8Character Utf8CharacterAt(std::string_view bytes) {
  const auto at = [&](std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
  };
  const unsigned char lead = at(0);
  std::size_t length;
  // The ranges of the second byte rule out overlong forms, surrogates and
  // code points above U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, lead < 0x80 ? lead : kReplacement};
  }
  if (bytes.size() < length || at(1) < low || at(1) > high)
    return {1, kReplacement};
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((at(i) & 0xC0) != 0x80) return {1, kReplacement};
    code = code << 6 | (at(i) & 0x3F);
  }
  return {length, code};
}

}  // namespace lumvik::detail
