// The classes a byte at a time from a table: the code that every other
// kernel must equal.
#include <array>

#include "block_classes.h"
#include "characters.h"

namespace lumvik::detail {

namespace {

// One bit for each property, since a byte can have several: a line feed is both kBlank and kFeed.
// kMarkupStop stands apart from kStop so that one table serves text with markup and without.
enum Flag : std::uint16_t {
  kBlank = 1,
  kFeed = 2,
  kStop = 4,
  kMarkupStop = 8,
  kLess = 16,
  kHigh = 32,
  kLead = 64,
  kAlnum = 128,
  kOpening = 256,
  kClosing = 512,
  kGreater = 1024,
  kQuote = 2048,
  kDash = 4096,
};

constexpr std::array<std::uint16_t, 256> kFlags = [] {
  std::array<std::uint16_t, 256> flags{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::uint16_t f = 0;
    const bool lineBreak = byte == '\n' || byte == '\r';
    if (byte == ' ' || byte == '\t' || lineBreak) f |= kBlank;
    if (lineBreak) f |= kFeed;
    if ((byte < 0x20 && byte != '\t' && !lineBreak) || byte == 0xC2) f |= kStop;
    if (byte == '&') f |= kMarkupStop;
    if (byte == '<') f |= kLess;
    if (byte == '>') f |= kGreater;
    if (byte == '"' || byte == '\'') f |= kQuote;
    // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61), while '@' becomes 0x60 and '[' becomes
    // 0x7B, just outside the range. Bytes from 0x80 stay above 'z'.
    const unsigned folded = byte | 0x20;
    if ((byte >= '0' && byte <= '9') || (folded >= 'a' && folded <= 'z'))
      f |= kAlnum;
    if (byte >= 0x80) f |= kHigh;
    if (byte == 0xC2 || byte == 0xE2) f |= kLead;
    switch (kByteClasses[byte]) {
      case CharacterClass::kOpening:
        f |= kOpening;
        break;
      case CharacterClass::kClosing:
        f |= kClosing;
        break;
      case CharacterClass::kDash:
        // A dash carries both bits, so the dashes mask is a subset of the closing mask.
        f |= kClosing | kDash;
        break;
      default:
        break;
    }
    flags[byte] = f;
  }
  return flags;
}();

}  // namespace

// Reads exactly 64 * count bytes and overwrites count entries of classes. Without markup, the
// less, greater, quote and alnum masks stay zero.
void ClassifyBlocksPortable(const char* bytes, std::size_t count, bool markup,
                            BlockClasses* classes) {
  for (std::size_t block = 0; block < count; ++block) {
    BlockClasses c{};
    for (unsigned i = 0; i < 64; ++i) {
      // Plain char may be signed, and without the cast a byte such as 0xC2 would index before the
      // table.
      const std::uint16_t f =
          kFlags[static_cast<unsigned char>(bytes[64 * block + i])];
      // The one is 64 bits wide because i goes up to 63.
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (f & kBlank) c.blank |= bit;
      if (f & kFeed) c.feed |= bit;
      if ((f & kStop) || (markup && (f & kMarkupStop))) c.stop |= bit;
      if (markup && (f & kLess)) c.less |= bit;
      if (markup && (f & kGreater)) c.greater |= bit;
      if (markup && (f & kQuote)) c.quote |= bit;
      if (markup && (f & kAlnum)) c.alnum |= bit;
      if (f & kHigh) c.high |= bit;
      if (f & kLead) c.leads |= bit;
      if (f & kOpening) c.opening |= bit;
      if (f & kClosing) c.closing |= bit;
      if (f & kDash) c.dashes |= bit;
    }
    classes[block] = c;
  }
}

}  // namespace lumvik::detail
