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

std::uint64_t Word(const std::vector<std::uint64_t>& bits, std::size_t at) {
  return at / 64 < bits.size() ? bits[at / 64] : 0;
}

bool Bit(const std::vector<std::uint64_t>& bits, std::size_t at) {
  return (Word(bits, at) >> (at % 64)) & 1;
}

}  // namespace

void TieWriter::Append(std::string_view bytes, bool markup) {
  const std::size_t from = bytes_.size();
  bytes_.append(bytes);
  if (!markup) return;
  // Room for the bits is mostly made ahead, in Reserve.
  const std::size_t words = (bytes_.size() + 63) / 64;
  if (markup_.size() < words) markup_.resize(words);
  for (std::size_t at = from; at < bytes_.size();) {
    const std::size_t bit = at % 64;
    const std::size_t count =
        std::min<std::size_t>(64 - bit, bytes_.size() - at);
    markup_[at / 64] |= BitsBelow(count) << bit;
    at += count;
  }
}

void TieWriter::Reserve(std::size_t more, std::string& out) {
  // The joined text mostly goes straight through, and is dropped as it is
  // written; out gets all its room at once, but is not yet written.
  const std::size_t ahead = std::min(more, kOutStep);
  bytes_.reserve(bytes_.size() + ahead + 2 * kChunk);
  // Markup comes every few words, so its bits get room at once; words of
  // bits past the end are zero, as if they were not there.
  markup_.resize(std::max(markup_.size(), bytes_.size() / 64 + ahead / 64 + 2));
  out.reserve(out.size() + more);
}

void TieWriter::Gap(std::string_view original) {
  // A lone line feed is the common gap, and needs no gap of its own.
  if (keptLines_ && original == "\n") return Text(original);
  const std::size_t at = bytes_.size();
  Append(" ", false);
  gaps_.resize(std::max(gaps_.size(), at / 64 + 1));
  gaps_[at / 64] |= std::uint64_t{1} << (at % 64);
  gapTexts_.emplace_back(original);
}

// One pass over the chunks, with its state in locals: the bytes written
// through char pointers could otherwise alias every member.
struct TieWriter::Pass {
  const char* bytes;
  const std::uint64_t* markup;
  std::size_t markupWords;
  const std::uint64_t* gaps;
  std::size_t gapWords;
  std::size_t endTie;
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

}  // namespace

[[gnu::always_inline]] inline TieWriter::Pass TieWriter::Begin(
    std::string& out) {
  const std::size_t used = untrimmed_ ? written_ : out.size();
  if (out.size() < used + kRoom) out.resize(GrownSize(out, used, kRoom));
  return Pass{bytes_.data(),
              markup_.data(),
              markup_.size(),
              gaps_.data(),
              gaps_.size(),
              endTie_,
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
  written_ = static_cast<std::size_t>(pass.room.at - out.data());
  untrimmed_ = true;
}

void TieWriter::Trim(std::string& out) {
  if (untrimmed_) out.resize(written_);
  untrimmed_ = false;
}

template <bool kFeeds>
[[gnu::always_inline]] inline void TieWriter::Step(Pass& pass,
                                                   std::string& out) {
  const ChunkBits bits = Classify<kFeeds>(pass.bytes + pass.done);
  Decide(pass, bits, kFeeds ? bits.feeds : 0, out);
}

// Decides the ties of the next chunk, whose bits are known, and writes the
// chunk before it.
[[gnu::always_inline]] inline void TieWriter::Decide(Pass& pass, ChunkBits bits,
                                                     std::uint64_t feeds,
                                                     std::string& out) {
  const std::size_t word = pass.done / 64;
  const std::uint64_t markup = word < pass.markupWords ? pass.markup[word] : 0;
  feeds &= ~markup;
  bits.spaces = (bits.spaces | feeds) & ~markup;
  bits.dashes &= ~markup;
  const ChunkTies ties =
      TiedSpaces(bits, pass.previous, pass.bytes + pass.done);
  // Before the first chunk stands no space of the text, only the start.
  if (pass.done >= kChunk)
    WriteChunk(pass, pass.done - kChunk, pass.pending | ties.before, kChunk,
               out);
  pass.pending = ties.own;
  pass.previous = bits;
  pass.done += kChunk;
}

// A text without line feeds as spaces, the common case, is classified
// without looking for them.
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
  if (pass.endTie - offset < kChunk)
    ties |= std::uint64_t{1} << (pass.endTie - offset);
  const std::size_t word = offset / 64;
  const std::uint64_t gaps = word < pass.gapWords ? pass.gaps[word] : 0;
  if (gaps != 0) {
    pass.room = WriteGaps(pass.room, chunk, ties, gaps, length, out);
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

// A chunk with line gaps, which stand as they were unless tied.
Room TieWriter::WriteGaps(Room room, const char* chunk, std::uint64_t ties,
                          std::uint64_t gaps, std::size_t length,
                          std::string& out) {
  std::size_t need = kRoom;
  for (int gap = 0; gap < std::popcount(gaps); ++gap)
    need += gapTexts_[firstGap_ + gap].size();
  if (static_cast<std::size_t>(room.limit - room.at) < need)
    room = Grow(out, room, need);
  char* at = room.at;
  for (std::size_t i = 0; i < length; ++i) {
    const bool tied = (ties >> i) & 1;
    if ((gaps >> i) & 1) {
      const std::string& text = gapTexts_[firstGap_];
      if (!tied) {
        std::memcpy(at, text.data(), text.size());
        at += text.size();
      }
      ++firstGap_;
      if (!tied) continue;
    }
    if (tied) {
      std::memcpy(at, kEntity.data(), kEntity.size());
      at += kEntity.size();
    } else {
      *at++ = chunk[i];
    }
  }
  return {at, room.limit};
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
  drop(markup_);
  drop(gaps_);
  gapTexts_.erase(gapTexts_.begin(), gapTexts_.begin() + firstGap_);
  firstGap_ = 0;
  done_ = kChunk;
}

std::size_t TieWriter::JoinedLinesFrom(std::string_view text, std::size_t at,
                                       bool markup, std::string& out) {
  if (at == text.size()) return at;
  StepWhole(out);
  // The bits of the bytes that wait for a whole chunk; they and the run's
  // bits make up the next chunk.
  bytes_.reserve(bytes_.size() + kChunk);
  const std::size_t waiting = bytes_.size() - done_;
  ChunkBits partial = Classify<false>(bytes_.data() + done_);
  const std::uint64_t kept = BitsBelow(waiting);
  partial = {partial.spaces & kept, partial.high & kept, partial.dashes & kept,
             0};
  for (bool more = true; more;) {
    // Room for the runs until the written text is dropped again.
    const std::size_t ahead =
        std::min(text.size() - at, kCompactAt + 4 * kChunk);
    bytes_.reserve(bytes_.size() + ahead + 4 * kChunk);
    markup_.resize(std::max(markup_.size(), (bytes_.size() + ahead) / 64 + 4));
    Pass pass = Begin(out);
    more = Runs(pass, text, at, markup, partial, out);
    End(pass, out);
    if (more) DropWritten();
  }
  return at;
}

// Takes runs until one stops short or the written text is to be dropped;
// true in the second case.
[[gnu::always_inline]] inline bool TieWriter::Runs(Pass& pass,
                                                   std::string_view text,
                                                   std::size_t& at, bool markup,
                                                   ChunkBits& partial,
                                                   std::string& out) {
  char* bytes = bytes_.data();
  std::uint64_t* markupBits = markup_.data();
  std::size_t size = bytes_.size();
  bool more = false;
  while (at < text.size()) {
    const char* window = text.data() + at;
    const std::size_t known = std::min(text.size() - at, kChunk + 1);
    // The last window is read from a copy, where control codes end it.
    char last[2 * kChunk];
    if (known <= kChunk) {
      std::memset(last, 0, sizeof last);
      std::memcpy(last, window, known);
      window = last;
    }
    const WindowBits bits = Classify<true, WindowBits>(window);
    const detail::JoinedRun run = JoinedRunAt(
        window, known, at > 0 && IsWordByte(text[at - 1]), bits, markup);
    if (run.length == 0) break;
    CopyFeedsAsSpaces(bytes + size, window);
    // Without a branch: every other window has a tag.
    const unsigned shift = size % 64;
    markupBits[size / 64] |= run.markup << shift;
    markupBits[size / 64 + 1] |= shift == 0 ? 0 : run.markup >> (64 - shift);
    // The run's bits go behind those of the bytes already waiting.
    const std::size_t waiting = size - pass.done;
    const std::uint64_t kept = BitsBelow(run.length);
    const std::uint64_t spaces = (bits.spaces | bits.feeds) & kept;
    const std::uint64_t high = bits.high & kept;
    const std::uint64_t dashes = bits.dashes & kept;
    const ChunkBits chunk{partial.spaces | spaces << waiting,
                          partial.high | high << waiting,
                          partial.dashes | dashes << waiting, 0};
    size += run.length;
    at += run.length;
    if (waiting + run.length < kChunk) {
      partial = chunk;
    } else {
      const auto rest = [&](std::uint64_t bits) {
        return waiting == 0 ? 0 : bits >> (64 - waiting);
      };
      partial = {rest(spaces), rest(high), rest(dashes), 0};
      Decide(pass, chunk, 0, out);
    }
    if (!run.goesOn) break;
    if (pass.done >= kCompactAt) {
      more = true;
      break;
    }
  }
  bytes_.added(size - bytes_.size());
  return more;
}

void TieWriter::Close(std::string& out) {
  const std::size_t end = bytes_.size();
  if (end != 0) {
    // A dash at the end of the text ties the space before it.
    const auto textSpace = [&](std::size_t at) {
      const char c = bytes_.data()[at];
      return (c == ' ' || (keptLines_ && c == '\n')) && !Bit(markup_, at);
    };
    if (end >= 2 && IsDash(bytes_.view().substr(end - 1)) &&
        !Bit(markup_, end - 1) && textSpace(end - 2))
      endTie_ = end - 2;
    if (end >= 4 && textSpace(end - 4) &&
        IsDash(bytes_.view().substr(end - 3)) && !Bit(markup_, end - 1))
      endTie_ = end - 4;
    bytes_.appendZeros(2 * kChunk);
    Pass pass = Begin(out);
    Steps(pass, end, out);
    const std::size_t last = pass.done - kChunk;
    WriteChunk(pass, last, pass.pending, end - last, out);
    End(pass, out);
  }
  Trim(out);
  bytes_.clear();
  markup_.clear();
  gaps_.clear();
  gapTexts_.clear();
  firstGap_ = 0;
  done_ = 0;
  previous_ = ChunkBits{std::uint64_t{1} << 63, 0, 0, 0};
  pending_ = 0;
  endTie_ = kNowhere;
}

}  // namespace lumvik::detail
