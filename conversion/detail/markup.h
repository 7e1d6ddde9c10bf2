#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace lumvik::detail {

inline bool IsLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline bool IsTagSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
inline bool IsNameEnd(char c) { return IsTagSpace(c) || c == '/' || c == '>'; }
inline char Lower(char c) {
  return IsLetter(c) ? static_cast<char>(c | 0x20) : c;
}

struct RawElement {
  std::string_view name;
  bool nests;
};

// Elements whose content is no text to convert. Of these, only the ones
// that a browser parses as ordinary elements can hold themselves.
inline constexpr std::array kRawElements = {
    RawElement{"script", false},   RawElement{"style", false},
    RawElement{"textarea", false}, RawElement{"pre", true},
    RawElement{"code", true},      RawElement{"kbd", true},
    RawElement{"samp", true}};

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

}  // namespace lumvik::detail
