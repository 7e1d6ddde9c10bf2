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
// a call for each piece: the text to tie is built of many short ones.
class Bytes {
 public:
  const char* data() const { return data_.get(); }
  char* data() { return data_.get(); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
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
  void push_back(char c) {
    reserve(size_ + 1);
    data_[size_++] = c;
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

// What takes over where the text to tie stops, right after a word: gives
// where it goes on, after adding what it took, or at when it takes nothing.
struct AfterWord {
  std::size_t (*take)(void* taker, std::string_view text, std::size_t at);
  void* taker;
};

// Where the output is written, and how far it has room.
struct Room {
  char* at;
  char* limit;
};

// The second half of the conversion: takes the text to tie, in which every
// separator between two words is one byte, decides which are tied and
// writes it, each byte as it is, as "&nbsp;" where tied, or as what it
// stands for: a longer separator, a character reference, a byte with the
// tags before it. A run of text ends at Close: no tie crosses it. Holds
// back at most two chunks, and what their bytes stand for.
class TieWriter {
 public:
  // With kept lines, a line feed between two words is a separator.
  explicit TieWriter(bool keptLines) : keptLines_(keptLines) {}

  // Bytes of words, single spaces and line feeds between them, as they are.
  void Text(std::string_view bytes);
  // A separator that holds a gap, written as untied, or as tied when tied.
  void Separator(std::string_view untied, std::string_view tied);
  // A separator without a gap, such as a no-break space: never tied.
  void Bound(std::string_view written);
  // A byte of a word, of the class that visible shows, written as written.
  void Aside(char visible, std::string_view written);
  // Two bytes of a word that write nothing: what stands for markup that is
  // a word of its own, written apart.
  void Ghosts();
  // Takes the text from at on straight into the text to tie, for as long as
  // it is words, single spaces and line feeds between two words (with
  // joinedLines, each one written as a space); gives where it stopped. With
  // markup, '<' and '&' stop it; where it stops, afterWord may take more.
  std::size_t TextFrom(std::string_view text, std::size_t at, bool markup,
                       bool joinedLines, const AfterWord& afterWord,
                       std::string& out);
  // Writes every chunk whose ties are decided.
  void Write(std::string& out);
  // The run of text ends here: writes the rest and starts afresh.
  void Close(std::string& out);
  // Makes room for more bytes of text to tie, and of out.
  void Reserve(std::size_t more, std::string& out);

 private:
  static constexpr std::size_t kChunk = 64;
  // How much written text the windows leave behind them before it is
  // dropped, so that what they work on stays in the cache.
  static constexpr std::size_t kCompactAt = 8 * 1024;

  // What a byte of the text to tie is written as: in writtenBytes_ from
  // at, untied and then tied bytes.
  struct Written {
    std::size_t at;
    std::uint32_t untied;
    std::uint32_t tied;
  };
  struct Pass;

  void Stand(char visible, std::string_view untied, std::string_view tied,
             bool quiet);
  // Keeps the bits of the bytes that wait for a whole chunk known, for a few
  // more bytes, or forgets them.
  void Waiting(std::string_view bytes, bool quiet);
  Pass Begin();
  void End(const Pass& pass, std::string& out);
  // Classifies the next chunk and writes the chunk before it.
  template <bool kFeeds>
  void Step(Pass& pass);
  void Decide(Pass& pass, ChunkBits bits);
  bool Runs(Pass& pass, std::string_view text, std::size_t& at, bool markup,
            bool joinedLines, const AfterWord& afterWord);
  // After bytes added outside a pass: its pointers and the chunks that they
  // filled.
  ChunkBits Resume(Pass& pass);
  void StepWhole(std::string& out);
  void DropWritten();
  // Steps while fewer than until bytes are classified.
  void Steps(Pass& pass, std::size_t until);
  void WriteChunk(Pass& pass, std::size_t offset, std::uint64_t ties,
                  std::size_t length);
  Room WriteStanding(Room room, const char* chunk, std::uint64_t ties,
                     std::uint64_t standing, std::size_t length);

  // The bytes not yet written, from the start of a chunk; a bit per byte
  // for those that stand for other bytes (in written_, in order from
  // firstWritten_ on), and for the separators without a gap.
  Bytes bytes_;
  std::vector<std::uint64_t> standing_;
  std::vector<std::uint64_t> quiet_;
  std::vector<Written> written_;
  std::string writtenBytes_;
  std::size_t firstWritten_ = 0;
  // Bytes of bytes_ classified, the chunk's bits and its ties so far; the
  // last classified chunk is not yet written.
  std::size_t done_ = 0;
  ChunkBits previous_ = kRunStart;
  std::uint64_t pending_ = 0;
  // The bits of the bytes after the classified ones, when known.
  ChunkBits waiting_;
  bool waitingKnown_ = true;
  const bool keptLines_;
  // Where a pass writes, before it goes to out.
  Bytes outBytes_;
};

}  // namespace lumvik::detail
