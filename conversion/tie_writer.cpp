#include "detail/tie_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "detail/joined_run.h"

namespace lumvik::detail {

namespace {

constexpr std::string_view kEntity = "&nbsp;";
// Room for one chunk with every byte tied, and for the copy of a chunk's
// rest that may reach one chunk beyond its end.
constexpr std::size_t kRoom = 64 * kEntity.size() + 2 * 64;
// Out grows by this much at a time, so that its new bytes are still in the
// cache when they are written.
constexpr std::size_t kOutStep = 64 * 1024;

void SetBit(std::vector<std::uint64_t>& bits, std::size_t at) {
  if (bits.size() <= at / 64) bits.resize(at / 64 + 1);
  bits[at / 64] |= std::uint64_t{1} << (at % 64);
}

}  // namespace

void TieWriter::Stand(char visible, std::string_view untied,
                      std::string_view tied, bool quiet) {
  const std::size_t at = bytes_.size();
  bytes_.push_back(visible);
  SetBit(standing_, at);
  if (quiet) SetBit(quiet_, at);
  written_.push_back({writtenBytes_.size(),
                      static_cast<std::uint32_t>(untied.size()),
                      static_cast<std::uint32_t>(tied.size())});
  writtenBytes_ += untied;
  writtenBytes_ += tied;
}

void TieWriter::Separator(std::string_view untied, std::string_view tied) {
  Stand(' ', untied, tied, false);
}

void TieWriter::Bound(std::string_view written) {
  Stand('\xA0', written, written, true);
}

void TieWriter::Aside(char visible, std::string_view written) {
  Stand(visible, written, {}, false);
}

void TieWriter::Ghosts() {
  Stand('x', {}, {}, false);
  Stand('x', {}, {}, false);
}

void TieWriter::Reserve(std::size_t more, std::string& out) {
  // The text to tie mostly goes straight through, and is dropped as it is
  // written; out gets all its room at once, but is not yet written.
  bytes_.reserve(bytes_.size() + std::min(more, kOutStep) + 2 * kChunk);
  out.reserve(out.size() + more);
}

// One pass over the chunks, with its state in locals: the bytes written
// through char pointers could otherwise alias every member.
struct TieWriter::Pass {
  const char* bytes;
  const std::uint64_t* standing;
  std::size_t standingWords;
  const std::uint64_t* quiet;
  std::size_t quietWords;
  bool keptLines;
  std::size_t done;
  ChunkBits previous;
  std::uint64_t pending;
  Room room;
};

namespace {

// Out's size for need more bytes after used: a step at a time within the
// room reserved for it.
std::size_t GrownSize(const std::string& out, std::size_t used,
                      std::size_t need) {
  return used + std::max(need, std::min(kOutStep, out.capacity() - used));
}

// Grows out so that need bytes fit from room.at on. Takes and gives the
// room by value, so that no pointer to a pass's state escapes.
[[gnu::noinline]] Room Grow(std::string& out, Room room, std::size_t need) {
  const std::size_t used = static_cast<std::size_t>(room.at - out.data());
  out.resize(GrownSize(out, used, need));
  return {out.data() + used, out.data() + out.size()};
}

std::uint64_t Word(const std::uint64_t* bits, std::size_t words,
                   std::size_t at) {
  return at / 64 < words ? bits[at / 64] : 0;
}

}  // namespace

[[gnu::always_inline]] inline TieWriter::Pass TieWriter::Begin(
    std::string& out) {
  const std::size_t used = untrimmed_ ? outWritten_ : out.size();
  if (out.size() < used + kRoom) out.resize(GrownSize(out, used, kRoom));
  return Pass{bytes_.data(),
              standing_.data(),
              standing_.size(),
              quiet_.data(),
              quiet_.size(),
              keptLines_,
              done_,
              previous_,
              pending_,
              {out.data() + used, out.data() + out.size()}};
}

[[gnu::always_inline]] inline void TieWriter::End(const Pass& pass,
                                                  std::string& out) {
  done_ = pass.done;
  previous_ = pass.previous;
  pending_ = pass.pending;
  outWritten_ = static_cast<std::size_t>(pass.room.at - out.data());
  untrimmed_ = true;
}

void TieWriter::Trim(std::string& out) {
  if (untrimmed_) out.resize(outWritten_);
  untrimmed_ = false;
}

// Decides the ties of the next chunk and writes the chunk before it.
template <bool kFeeds>
[[gnu::always_inline]] inline void TieWriter::Step(Pass& pass,
                                                   std::string& out) {
  const char* chunk = pass.bytes + pass.done;
  ChunkBits bits =
      Classify<kFeeds>(chunk, Word(pass.quiet, pass.quietWords, pass.done));
  const ChunkTies ties = TiedGaps(bits, pass.previous, chunk);
  // Before the first chunk stands no separator of the text, only the start.
  if (pass.done >= kChunk)
    WriteChunk(pass, pass.done - kChunk, pass.pending | ties.before, kChunk,
               out);
  pass.pending = ties.own;
  pass.previous = bits;
  pass.done += kChunk;
}

// Kept lines have line feeds for separators; joined ones none.
void TieWriter::Steps(Pass& pass, std::size_t until, std::string& out) {
  if (pass.keptLines) {
    while (pass.done < until) Step<true>(pass, out);
  } else {
    while (pass.done < until) Step<false>(pass, out);
  }
}

[[gnu::always_inline]] inline void TieWriter::WriteChunk(Pass& pass,
                                                         std::size_t offset,
                                                         std::uint64_t ties,
                                                         std::size_t length,
                                                         std::string& out) {
  const char* chunk = pass.bytes + offset;
  ties &= BitsBelow(length);
  const std::uint64_t standing =
      Word(pass.standing, pass.standingWords, offset) & BitsBelow(length);
  if (standing != 0) {
    pass.room = WriteStanding(pass.room, chunk, ties, standing, length, out);
    return;
  }
  if (static_cast<std::size_t>(pass.room.limit - pass.room.at) < kRoom)
    pass.room = Grow(out, pass.room, kRoom);
  char* at = pass.room.at;
  // Each chunk is copied whole, and after each tie the rest of it again,
  // behind the entity; what lies past the chunk is written over later.
  std::memcpy(at, chunk, kChunk);
  for (; ties != 0; ties &= ties - 1) {
    const int space = std::countr_zero(ties);
    std::memcpy(at + space, kEntity.data(), kEntity.size());
    at += kEntity.size() - 1;
    std::memcpy(at + space + 1, chunk + space + 1, kChunk);
  }
  pass.room.at = at + length;
}

// A chunk with bytes that stand for others, written piece by piece.
Room TieWriter::WriteStanding(Room room, const char* chunk, std::uint64_t ties,
                              std::uint64_t standing, std::size_t length,
                              std::string& out) {
  std::size_t need = kRoom;
  for (int i = 0; i < std::popcount(standing); ++i) {
    const Written& written = written_[firstWritten_ + i];
    need += std::max(written.untied, written.tied);
  }
  if (static_cast<std::size_t>(room.limit - room.at) < need)
    room = Grow(out, room, need);
  char* at = room.at;
  std::size_t from = 0;
  for (std::uint64_t events = ties | standing; events != 0;
       events &= events - 1) {
    const auto byte = static_cast<std::size_t>(std::countr_zero(events));
    std::memcpy(at, chunk + from, byte - from);
    at += byte - from;
    from = byte + 1;
    const bool tied = ((ties >> byte) & 1) != 0;
    if (((standing >> byte) & 1) == 0) {
      std::memcpy(at, kEntity.data(), kEntity.size());
      at += kEntity.size();
      continue;
    }
    const Written& written = written_[firstWritten_++];
    const std::size_t size = tied ? written.tied : written.untied;
    std::memcpy(at,
                writtenBytes_.data() + written.at + (tied ? written.untied : 0),
                size);
    at += size;
  }
  std::memcpy(at, chunk + from, length - from);
  return {at + (length - from), room.limit};
}

void TieWriter::Write(std::string& out) {
  StepWhole(out);
  Trim(out);
}

// Classifies every whole chunk and writes those whose ties are decided.
void TieWriter::StepWhole(std::string& out) {
  if (bytes_.size() - done_ < kChunk) return;
  Pass pass = Begin(out);
  Steps(pass, bytes_.size() - kChunk + 1, out);
  End(pass, out);
  DropWritten();
}

// Keeps the last classified chunk, which waits for the ties of the next.
void TieWriter::DropWritten() {
  const std::size_t written = done_ - kChunk;
  bytes_.dropFront(written);
  // The words of bits stay allocated: the live ones move to the front and
  // the rest are cleared.
  const auto drop = [&](std::vector<std::uint64_t>& bits) {
    const std::size_t from = std::min(bits.size(), written / 64);
    const std::size_t live =
        std::min(bits.size() - from, (bytes_.size() + 63) / 64);
    std::copy(bits.begin() + from, bits.begin() + from + live, bits.begin());
    std::fill(bits.begin() + live, bits.begin() + from + live, 0);
  };
  drop(standing_);
  drop(quiet_);
  // The texts written go too, and the places of the rest move with them.
  const std::size_t gone = firstWritten_ == written_.size()
                               ? writtenBytes_.size()
                               : written_[firstWritten_].at;
  writtenBytes_.erase(0, gone);
  written_.erase(written_.begin(), written_.begin() + firstWritten_);
  for (Written& written : written_) written.at -= gone;
  firstWritten_ = 0;
  done_ = kChunk;
}

std::size_t TieWriter::TextFrom(std::string_view text, std::size_t at,
                                bool markup, bool joinedLines,
                                std::string& out) {
  for (;;) {
    if (bytes_.size() - done_ >= kCompactAt) StepWhole(out);
    // Room for the runs until the written text is dropped again.
    char* bytes = bytes_.room(kCompactAt + 2 * kChunk);
    std::size_t size = 0;
    bool more = true;
    while (more && at < text.size() && size < kCompactAt) {
      const char* window = text.data() + at;
      const std::size_t known = std::min(text.size() - at, kChunk + 1);
      // The last window is read from a copy, where control codes end it,
      // before a last byte that may start a no-break space.
      char last[2 * kChunk];
      if (known <= kChunk) {
        std::memset(last, 0, sizeof last);
        std::memcpy(last, window, known - (window[known - 1] == '\xC2'));
        window = last;
      }
      const TextRun run =
          TextRunAt(window, known, at > 0 && IsWordByte(text[at - 1]), markup);
      if (joinedLines) {
        CopyFeedsAsSpaces(bytes + size, window);
      } else {
        std::memcpy(bytes + size, window, kChunk);
      }
      size += run.length;
      at += run.length;
      more = run.goesOn;
    }
    bytes_.added(size);
    if (!more || at == text.size()) return at;
  }
}

void TieWriter::Close(std::string& out) {
  const std::size_t end = bytes_.size();
  if (end != 0) {
    // The run ends at a separator of its own, which is not written.
    bytes_.push_back(' ');
    bytes_.appendZeros(2 * kChunk);
    Pass pass = Begin(out);
    Steps(pass, end + 1, out);
    const std::size_t last = pass.done - kChunk;
    if (end > last) WriteChunk(pass, last, pass.pending, end - last, out);
    End(pass, out);
  }
  Trim(out);
  bytes_.clear();
  std::fill(standing_.begin(), standing_.end(), 0);
  std::fill(quiet_.begin(), quiet_.end(), 0);
  written_.clear();
  writtenBytes_.clear();
  firstWritten_ = 0;
  done_ = 0;
  previous_ = kRunStart;
  pending_ = 0;
}

}  // namespace lumvik::detail
