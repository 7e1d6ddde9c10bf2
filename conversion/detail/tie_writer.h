#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "ties.h"

namespace lumvik::detail {

// The second half of the conversion: takes the joined text, in pieces, and
// writes it with the tied spaces as "&nbsp;". Markup is taken as a word
// character that is never replaced. Holds back at most two chunks.
class TieWriter {
 public:
  void Text(std::string_view bytes) { Append(bytes, false); }
  void Markup(std::string_view bytes) { Append(bytes, true); }
  // A space that stands for the bytes of a line gap, written as they were
  // unless the space is tied.
  void Gap(std::string_view original);
  // Writes every chunk whose ties are decided.
  void Write(std::string& out);
  // The joined text ends here: writes the rest and starts afresh.
  void Close(std::string& out);
  // Makes room for more bytes of joined text.
  void Reserve(std::size_t more);

 private:
  static constexpr std::size_t kChunk = 64;

  void Append(std::string_view bytes, bool markup);
  // Classifies the chunk at offset done_ and writes the chunk before it.
  void Step(std::string& out, char*& at);
  void WriteChunk(std::size_t offset, std::uint64_t ties, std::size_t length,
                  std::string& out, char*& at);

  // The bytes not yet written, from the start of a chunk; a bit per byte for
  // markup and for gaps, the gaps' own bytes in order.
  std::string bytes_;
  std::vector<std::uint64_t> markup_;
  std::vector<std::uint64_t> gaps_;
  std::deque<std::string> gapTexts_;
  // Bytes of bytes_ classified, the chunk's bits and its ties so far; the
  // last classified chunk is not yet written.
  std::size_t done_ = 0;
  ChunkBits previous_{std::uint64_t{1} << 63, 0, 0};
  std::uint64_t pending_ = 0;
  // The space that a dash at the end of the text ties.
  static constexpr std::size_t kNowhere = ~std::size_t{0};
  std::size_t endTie_ = kNowhere;
};

}  // namespace lumvik::detail
