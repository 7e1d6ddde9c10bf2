#include "detail/references.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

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

// The names' hash, taken a byte at a time as the name is read.
std::uint64_t NameHashStep(std::uint64_t hash, char c) {
  return hash * 33 + static_cast<unsigned char>(c);
}

// The names by their hash, open addressed: a slot, from the hash's top
// bits, holds the next bits of it, which most names that are not there
// fail, and the name's index, counted from 1, or 0 when empty.
class NamedCodes {
 public:
  NamedCodes() {
    for (std::size_t i = 0; i < kNamedReferenceCount; ++i) {
      std::uint64_t hash = 0;
      for (const char c : kNamedReferences[i].name)
        hash = NameHashStep(hash, c);
      const Spread spread = SpreadOf(hash);
      std::size_t slot = spread.slot;
      while (slots_[slot].index != 0) slot = (slot + 1) % kSlots;
      slots_[slot] = {spread.check, static_cast<std::uint16_t>(i + 1)};
    }
  }

  // The code point of the name of that hash, or nothing.
  const char32_t* Find(std::string_view name, std::uint64_t hash) const {
    const Spread spread = SpreadOf(hash);
    for (std::size_t slot = spread.slot; slots_[slot].index != 0;
         slot = (slot + 1) % kSlots) {
      if (slots_[slot].check != spread.check) continue;
      const NamedReference& named = kNamedReferences[slots_[slot].index - 1];
      if (named.name == name) return &named.code;
    }
    return nullptr;
  }

 private:
  // Nearly twice the names, which keeps the runs of full slots short; an
  // empty slot ends every search.
  static constexpr int kSlotBits = 12;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static_assert(kNamedReferenceCount * 3 / 2 < kSlots);

  struct Slot {
    std::uint16_t check = 0;
    std::uint16_t index = 0;
  };
  struct Spread {
    std::size_t slot;
    std::uint16_t check;
  };

  // A multiplication mixes the low bits that the last bytes move into the
  // top bits.
  static Spread SpreadOf(std::uint64_t hash) {
    const std::uint64_t mixed = hash * 0x9E3779B97F4A7C15;
    return {static_cast<std::size_t>(mixed >> (64 - kSlotBits)),
            static_cast<std::uint16_t>(mixed >> (64 - kSlotBits - 16))};
  }

  // On the heap, as the rest of the conversion's memory: an input that
  // finds too little of it is named.
  std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};

// The code point of a name that a browser knows, or nothing.
const char32_t* NamedCode(std::string_view name, std::uint64_t hash) {
  static const NamedCodes codes;
  return codes.Find(name, hash);
}

}  // namespace

Reference ReferenceAt(std::string_view bytes) {
  const std::size_t limit = std::min(bytes.size(), kLongestReference);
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
      value =
          std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
    }
  } else {
    std::uint64_t hash = 0;
    for (std::size_t at = 1; at < limit; ++at) {
      const char c = bytes[at];
      if (c == ';') {
        const char32_t* code = NamedCode(bytes.substr(1, at - 1), hash);
        if (code == nullptr) return {Reference::Kind::kNone};
        return {Reference::Kind::kReference, at + 1, *code};
      }
      if (!IsNameCharacter(c)) return {Reference::Kind::kNone};
      hash = NameHashStep(hash, c);
    }
  }
  return {limit < kLongestReference && limit == bytes.size()
              ? Reference::Kind::kMore
              : Reference::Kind::kNone};
}

}  // namespace lumvik::detail
