// Whether bytes are text that the conversion may take: UTF-8, which passes
// through it unharmed. Other encodings of Unicode would be mangled by the
// joining of lines, so they are told apart first.
#pragma once

#include <string_view>

namespace lumvik {

enum class TextFault {
  kNone,
  kUtf16ByteOrderMark,
  kUtf32ByteOrderMark,
  kNulByte,  // UTF-16 or UTF-32 without a mark, or binary data
};

// What shows that bytes are not UTF-8 text, kNone when nothing does. The
// marks count at the start of a text only: for a text checked in blocks,
// every block after the first is checked with atStart false.
TextFault FindTextFault(std::string_view bytes, bool atStart = true);

}  // namespace lumvik
