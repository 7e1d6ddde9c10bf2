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

void TieWriter::Waiting(std::string_view bytes, bool quiet) {
  const std::size_t waiting = bytes_.size() - done_;
  if (!waitingKnown_ || waiting + bytes.size() >= kChunk) {
    waitingKnown_ = false;
    return;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const std::uint64_t bit = std::uint64_t{1} << (waiting + i);
    const bool separator = quiet || c == ' ' || (keptLines_ && c == '\n');
    if (separator) waiting_.separators |= bit;
    if (separator && !quiet) waiting_.gaps |= bit;
    if (c >= 0x80) waiting_.high |= bit;
    if (kMarksIn[c]) waiting_.marks |= bit;
  }
}

void TieWriter::Text(std::string_view bytes) {
  Waiting(bytes, false);
  if (bytes.size() == 1) {
    bytes_.push_back(bytes[0]);
  } else {
    bytes_.append(bytes);
  }
}

void TieWriter::Stand(char visible, std::string_view untied,
                      std::string_view tied, bool quiet) {
  Waiting({&visible, 1}, quiet);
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

// Makes room for need bytes from room.at on in the bytes written. Takes
// and gives the room by value, so that no pointer to a pass's state escapes.
[[gnu::noinline]] Room Grow(Bytes& written, Room room, std::size_t need) {
  const auto used = static_cast<std::size_t>(room.at - written.data());
  // What the pass wrote counts, so that it moves with the bytes.
  written.added(used - written.size());
  written.reserve(used + need);
  return {written.data() + used, written.data() + written.capacity()};
}

std::uint64_t Word(const std::uint64_t* bits, std::size_t words,
                   std::size_t at) {
  return at / 64 < words ? bits[at / 64] : 0;
}

}  // namespace

// A pass writes into bytes of its own, which End appends to out: out is
// not grown ahead and filled twice.
[[gnu::always_inline]] inline TieWriter::Pass TieWriter::Begin() {
  outBytes_.reserve(kRoom);
  return Pass{bytes_.data(),
              standing_.data(),
              standing_.size(),
              quiet_.data(),
              quiet_.size(),
              keptLines_,
              done_,
              previous_,
              pending_,
              {outBytes_.data(), outBytes_.data() + outBytes_.capacity()}};
}

[[gnu::always_inline]] inline void TieWriter::End(const Pass& pass,
                                                  std::string& out) {
  done_ = pass.done;
  previous_ = pass.previous;
  pending_ = pass.pending;
  out.append(outBytes_.data(),
             static_cast<std::size_t>(pass.room.at - outBytes_.data()));
  outBytes_.clear();
}

// Classifies the next chunk and writes the chunk before it.
template <bool kFeeds>
[[gnu::always_inline]] inline void TieWriter::Step(Pass& pass) {
  Decide(pass, Classify<kFeeds>(pass.bytes + pass.done,
                                Word(pass.quiet, pass.quietWords, pass.done)));
}

// Decides the ties of the next chunk, whose bits are known, and writes the
// chunk before it.
[[gnu::always_inline]] inline void TieWriter::Decide(Pass& pass,
                                                     ChunkBits bits) {
  const char* chunk = pass.bytes + pass.done;
  const ChunkTies ties = TiedGaps(bits, pass.previous, chunk);
  // Before the first chunk stands no separator of the text, only the start.
  if (pass.done >= kChunk)
    WriteChunk(pass, pass.done - kChunk, pass.pending | ties.before, kChunk);
  pass.pending = ties.own;
  pass.previous = bits;
  pass.done += kChunk;
}

// Kept lines have line feeds for separators; joined ones none.
void TieWriter::Steps(Pass& pass, std::size_t until) {
  if (pass.keptLines) {
    while (pass.done < until) Step<true>(pass);
  } else {
    while (pass.done < until) Step<false>(pass);
  }
}

[[gnu::always_inline]] inline void TieWriter::WriteChunk(Pass& pass,
                                                         std::size_t offset,
                                                         std::uint64_t ties,
                                                         std::size_t length) {
  const char* chunk = pass.bytes + offset;
  ties &= BitsBelow(length);
  const std::uint64_t standing =
      Word(pass.standing, pass.standingWords, offset) & BitsBelow(length);
  if (standing != 0) {
    pass.room = WriteStanding(pass.room, chunk, ties, standing, length);
    return;
  }
  if (static_cast<std::size_t>(pass.room.limit - pass.room.at) < kRoom)
    pass.room = Grow(outBytes_, pass.room, kRoom);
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
                              std::uint64_t standing, std::size_t length) {
  std::size_t need = kRoom;
  // A written piece for each bit of standing, stepped through: a count of
  // the bits would be a call, with no popcnt in the build.
  std::size_t piece = firstWritten_;
  for (std::uint64_t left = standing; left != 0; left &= left - 1) {
    const Written& written = written_[piece++];
    need += std::max(written.untied, written.tied);
  }
  if (static_cast<std::size_t>(room.limit - room.at) < need)
    room = Grow(outBytes_, room, need);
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

void TieWriter::Write(std::string& out) { StepWhole(out); }

// Classifies every whole chunk and writes those whose ties are decided.
void TieWriter::StepWhole(std::string& out) {
  if (bytes_.size() - done_ < kChunk) return;
  waitingKnown_ = false;
  Pass pass = Begin();
  Steps(pass, bytes_.size() - kChunk + 1);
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
                                const AfterWord& afterWord, std::string& out) {
  for (bool more = at < text.size(); more;) {
    StepWhole(out);
    // Room for the runs until the written text is dropped again.
    bytes_.reserve(bytes_.size() + kCompactAt + 4 * kChunk);
    Pass pass = Begin();
    more = Runs(pass, text, at, markup, joinedLines, afterWord);
    End(pass, out);
    if (more) DropWritten();
  }
  return at;
}

// Takes runs until one stops short or the written text is to be dropped;
// true in the second case. A run's bits go straight into the chunk that it
// fills, behind those of the bytes already waiting for it.
[[gnu::always_inline]] inline bool TieWriter::Runs(Pass& pass,
                                                   std::string_view text,
                                                   std::size_t& at, bool markup,
                                                   bool joinedLines,
                                                   const AfterWord& afterWord) {
  ChunkBits partial = Resume(pass);
  char* bytes = bytes_.data();
  std::size_t size = bytes_.size();
  std::size_t waiting = size - pass.done;
  bool more = false;
  while (at < text.size()) {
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
    if (run.length == 0) break;
    if (joinedLines) {
      CopyFeedsAsSpaces(bytes + size, window);
    } else {
      std::memcpy(bytes + size, window, kChunk);
    }
    const std::uint64_t kept = BitsBelow(run.length);
    const ChunkBits bits{run.bits.separators & kept, run.bits.gaps & kept,
                         run.bits.marks & kept, run.bits.high & kept};
    ChunkBits chunk{partial.separators | bits.separators << waiting,
                    partial.gaps | bits.gaps << waiting,
                    partial.marks | bits.marks << waiting,
                    partial.high | bits.high << waiting};
    size += run.length;
    at += run.length;
    if (waiting + run.length < kChunk) {
      partial = chunk;
      waiting += run.length;
    } else {
      const auto rest = [&](std::uint64_t of) {
        return waiting == 0 ? 0 : of >> (64 - waiting);
      };
      partial = {rest(bits.separators), rest(bits.gaps), rest(bits.marks),
                 rest(bits.high)};
      waiting += run.length - kChunk;
      Decide(pass, chunk);
    }
    if (pass.done >= kCompactAt) {
      more = true;
      break;
    }
    if (run.goesOn) continue;
    bytes_.added(size - bytes_.size());
    waiting_ = partial;
    waitingKnown_ = true;
    const std::size_t next = afterWord.take(afterWord.taker, text, at);
    if (next == at) return false;
    at = next;
    partial = Resume(pass);
    bytes = bytes_.data();
    size = bytes_.size();
    waiting = size - pass.done;
  }
  bytes_.added(size - bytes_.size());
  waiting_ = partial;
  waitingKnown_ = true;
  return more;
}

ChunkBits TieWriter::Resume(Pass& pass) {
  pass.bytes = bytes_.data();
  pass.standing = standing_.data();
  pass.standingWords = standing_.size();
  pass.quiet = quiet_.data();
  pass.quietWords = quiet_.size();
  if (waitingKnown_) return waiting_;
  while (bytes_.size() - pass.done >= kChunk) {
    if (pass.keptLines) {
      Step<true>(pass);
    } else {
      Step<false>(pass);
    }
  }
  const std::uint64_t below = BitsBelow(bytes_.size() - pass.done);
  const std::uint64_t quiet = Word(pass.quiet, pass.quietWords, pass.done);
  const ChunkBits bits = pass.keptLines
                             ? Classify<true>(pass.bytes + pass.done, quiet)
                             : Classify<false>(pass.bytes + pass.done, quiet);
  return {bits.separators & below, bits.gaps & below, bits.marks & below,
          bits.high & below};
}

void TieWriter::Close(std::string& out) {
  const std::size_t end = bytes_.size();
  // Nothing held since the last start leaves all as it started: block tags
  // come in rows, and each closes the run.
  if (end == 0) return;
  // The run ends at a separator of its own, which is not written.
  bytes_.push_back(' ');
  bytes_.appendZeros(2 * kChunk);
  Pass pass = Begin();
  Steps(pass, end + 1);
  const std::size_t last = pass.done - kChunk;
  if (end > last) WriteChunk(pass, last, pass.pending, end - last);
  End(pass, out);
  bytes_.clear();
  std::fill(standing_.begin(), standing_.end(), 0);
  std::fill(quiet_.begin(), quiet_.end(), 0);
  written_.clear();
  writtenBytes_.clear();
  firstWritten_ = 0;
  done_ = 0;
  previous_ = kRunStart;
  pending_ = 0;
  waiting_ = {};
  waitingKnown_ = true;
}

}  // namespace lumvik::detail
