/*
 * Looks for byte order marks first, at the start only, then for a zero byte anywhere; other
 * malformed UTF-8 gives kNone.
 */
#include "text_check.h"

#include <cstring>

namespace lumvik {

TextFault FindTextFault(std::string_view bytes, bool atStart) {
  using namespace std::string_view_literals;
  if (atStart) {
    // UTF-32's little-endian mark begins with UTF-16's.
    if (bytes.starts_with("\xFF\xFE\0\0"sv) ||
        bytes.starts_with("\0\0\xFE\xFF"sv))
      return TextFault::kUtf32ByteOrderMark;
    if (bytes.starts_with("\xFF\xFE"sv) || bytes.starts_with("\xFE\xFF"sv))
      return TextFault::kUtf16ByteOrderMark;
  }
  return std::memchr(bytes.data(), '\0', bytes.size()) != nullptr
             ? TextFault::kNulByte
             : TextFault::kNone;
}

}  // namespace lumvik
