#pragma once

#include <string_view>

namespace lumvik::detail {

inline bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// True when the bytes are exactly one character: a single byte of any value,
// or one well-formed UTF-8 sequence of two to four bytes.
inline bool IsOneCharacter(std::string_view bytes) {
  if (bytes.size() == 1) return true;
  if (bytes.size() < 2 || bytes.size() > 4) return false;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const auto second = static_cast<unsigned char>(bytes[1]);
  for (std::size_t i = 1; i < bytes.size(); ++i)
    if (!IsContinuation(static_cast<unsigned char>(bytes[i]))) return false;
  // The ranges of the second byte rule out overlong forms, surrogates and
  // code points above U+10FFFF.
  switch (bytes.size()) {
    case 2:
      return lead >= 0xC2 && lead <= 0xDF;
    case 3:
      if (lead == 0xE0) return second >= 0xA0;
      if (lead == 0xED) return second <= 0x9F;
      return lead >= 0xE1 && lead <= 0xEF;
    default:
      if (lead == 0xF0) return second >= 0x90;
      if (lead == 0xF4) return second <= 0x8F;
      return lead >= 0xF1 && lead <= 0xF3;
  }
}

}  // namespace lumvik::detail
