#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "simd.h"
#include "ties.h"

namespace lumvik::detail {

// Copies a chunk with every line feed written as a space.
inline void CopyFeedsAsSpaces(char* to, const char* from) {
  simd::CopyReplacing<64>(to, from, '\n', ' ');
}

// Bytes that grow at the end and are dropped at the front, appended without
// a call for each piece: the joined text is built of many short ones.
class Bytes {
 public:
  const char* data() const { return data_.get(); }
  char* data() { return data_.get(); }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_.get(), size_}; }
  void reserve(std::size_t size) {
    if (size <= capacity_) return;
    capacity_ = std::max(size, 2 * capacity_);
    std::unique_ptr<char[]> grown(new char[capacity_]);
    if (size_ != 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
  }
  void append(std::string_view bytes) {
    reserve(size_ + bytes.size());
    std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  // Appends with every line feed written as a space.
  void appendFeedsAsSpaces(std::string_view bytes) {
    reserve(size_ + bytes.size());
    char* to = data_.get() + size_;
    std::size_t at = 0;
    if (bytes.size() >= 64) {
      for (; at + 64 <= bytes.size(); at += 64)
        CopyFeedsAsSpaces(to + at, bytes.data() + at);
      // The last 64 bytes again, overlapping: no byte by byte tail.
      if (at < bytes.size()) {
        at = bytes.size() - 64;
        CopyFeedsAsSpaces(to + at, bytes.data() + at);
      }
      at = bytes.size();
    }
    for (; at < bytes.size(); ++at)
      to[at] = bytes[at] == '\n' ? ' ' : bytes[at];
    size_ += bytes.size();
  }
  // Room for count more bytes, written in place and then added.
  char* room(std::size_t count) {
    reserve(size_ + count);
    return data_.get() + size_;
  }
  void added(std::size_t count) { size_ += count; }
  void appendZeros(std::size_t count) {
    reserve(size_ + count);
    std::memset(data_.get() + size_, 0, count);
    size_ += count;
  }
  void dropFront(std::size_t count) {
    std::memmove(data_.get(), data_.get() + count, size_ - count);
    size_ -= count;
  }
  void clear() { size_ = 0; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Where the output is written, and how far it has room.
struct Room {
  char* at;
  char* limit;
};

// The second half of the conversion: takes the joined text, in pieces, and
// writes it with the tied spaces as "&nbsp;". Markup is taken as a word
// character that is never replaced. Holds back at most two chunks.
class TieWriter {
 public:
  // With kept lines, a line feed of the text stands for a space between two
  // lines: tied like one, and written as it is unless tied.
  explicit TieWriter(bool keptLines = false) : keptLines_(keptLines) {}

  void Text(std::string_view bytes) { bytes_.append(bytes); }
  // Text whose line feeds join its lines: each one is the space between two.
  void JoinedLines(std::string_view bytes) {
    bytes_.appendFeedsAsSpaces(bytes);
  }
  // Room for more bytes of joined lines written in place, line feeds as
  // spaces, and then how many of them count.
  char* JoinedRoom(std::size_t more) { return bytes_.room(more); }
  void JoinedWritten(std::size_t count) { bytes_.added(count); }
  void Markup(std::string_view bytes) { Append(bytes, true); }
  // A space that stands for the bytes of a line gap, written as they were
  // unless the space is tied.
  void Gap(std::string_view original);
  // Takes the text from at on straight into the joined text, for as long
  // as it is words, spaces, line feeds that join lines and short tags, in a
  // line that has content and holds no blanks; gives where it stopped. Out
  // may stay longer than what is written until the next Write or Close.
  std::size_t JoinedLinesFrom(std::string_view text, std::size_t at,
                              bool markup, std::string& out);
  // Writes every chunk whose ties are decided.
  void Write(std::string& out);
  // The joined text ends here: writes the rest and starts afresh.
  void Close(std::string& out);
  // Makes room for more bytes of joined text, and of out.
  void Reserve(std::size_t more, std::string& out);

 private:
  static constexpr std::size_t kChunk = 64;
  // How much written joined text the windows leave behind them before it
  // is dropped, so that what they work on stays in the cache.
  static constexpr std::size_t kCompactAt = 8 * 1024;

  struct Pass;

  void Append(std::string_view bytes, bool markup);
  Pass Begin(std::string& out);
  void End(const Pass& pass, std::string& out);
  // Classifies the next chunk and writes the chunk before it.
  template <bool kFeeds>
  void Step(Pass& pass, std::string& out);
  void Decide(Pass& pass, ChunkBits bits, std::uint64_t feeds,
              std::string& out);
  bool Runs(Pass& pass, std::string_view text, std::size_t& at, bool markup,
            ChunkBits& partial, std::string& out);
  void StepWhole(std::string& out);
  void DropWritten();
  // Cuts out back to what is written.
  void Trim(std::string& out);
  // Steps while fewer than until bytes are classified.
  void Steps(Pass& pass, std::size_t until, std::string& out);
  void WriteChunk(Pass& pass, std::size_t offset, std::uint64_t ties,
                  std::size_t length, std::string& out);
  Room WriteGaps(Room room, const char* chunk, std::uint64_t ties,
                 std::uint64_t gaps, std::size_t length, std::string& out);

  // The bytes not yet written, from the start of a chunk; a bit per byte for
  // markup and for gaps, the gaps' own bytes in order from firstGap_ on.
  Bytes bytes_;
  std::vector<std::uint64_t> markup_;
  std::vector<std::uint64_t> gaps_;
  std::vector<std::string> gapTexts_;
  std::size_t firstGap_ = 0;
  // Bytes of bytes_ classified, the chunk's bits and its ties so far; the
  // last classified chunk is not yet written.
  std::size_t done_ = 0;
  ChunkBits previous_{std::uint64_t{1} << 63, 0, 0, 0};
  std::uint64_t pending_ = 0;
  const bool keptLines_;
  // The space that a dash at the end of the text ties.
  static constexpr std::size_t kNowhere = ~std::size_t{0};
  std::size_t endTie_ = kNowhere;
  // Out is written up to written_, and with untrimmed_ longer than that.
  std::size_t written_ = 0;
  bool untrimmed_ = false;
};

}  // namespace lumvik::detail
