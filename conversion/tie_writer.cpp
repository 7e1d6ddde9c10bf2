#include "detail/tie_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lumvik::detail {

namespace {

constexpr std::string_view kEntity = "&nbsp;";
// Room for one chunk with every byte tied, and for the copy of a chunk's
// rest that may reach one chunk beyond its end.
constexpr std::size_t kRoom = 64 * kEntity.size() + 2 * 64;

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
    const std::uint64_t ones =
        count == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << count) - 1);
    markup_[at / 64] |= ones << bit;
    at += count;
  }
}

void TieWriter::Reserve(std::size_t more) {
  bytes_.reserve(bytes_.size() + more + 2 * kChunk);
  // Markup comes every few words, so its bits get room at once; words of
  // bits past the end are zero, as if they were not there.
  markup_.resize(std::max(markup_.size(), bytes_.size() / 64 + more / 64 + 2));
}

void TieWriter::Gap(std::string_view original) {
  // A lone line feed is the common gap, and needs no gap of its own.
  if (keepFeeds_ && original == "\n") return Text(original);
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
  bool feedsAreSpaces;
  bool keepFeeds;
  std::size_t done;
  ChunkBits previous;
  std::uint64_t pending;
  std::uint64_t pendingFeeds;
  char* at;
  char* limit;
};

namespace {

// Grows out so that need bytes fit from at on; gives the new at.
[[gnu::noinline]] char* Grow(std::string& out, char* at, std::size_t need,
                             char*& limit) {
  const std::size_t used = static_cast<std::size_t>(at - out.data());
  out.resize(std::max(2 * out.size(), used + need));
  limit = out.data() + out.size();
  return out.data() + used;
}

}  // namespace

TieWriter::Pass TieWriter::Begin(std::string& out, std::size_t room) {
  const std::size_t used = out.size();
  out.resize(used + room);
  return Pass{bytes_.data(),
              markup_.data(),
              markup_.size(),
              gaps_.data(),
              gaps_.size(),
              endTie_,
              feedsAreSpaces_,
              keepFeeds_,
              done_,
              previous_,
              pending_,
              pendingFeeds_,
              out.data() + used,
              out.data() + out.size()};
}

void TieWriter::End(const Pass& pass, std::string& out) {
  done_ = pass.done;
  previous_ = pass.previous;
  pending_ = pass.pending;
  pendingFeeds_ = pass.pendingFeeds;
  out.resize(static_cast<std::size_t>(pass.at - out.data()));
}

template <bool kFeeds>
[[gnu::always_inline]] inline void TieWriter::Step(Pass& pass,
                                                   std::string& out) {
  const char* chunk = pass.bytes + pass.done;
  ChunkBits bits = Classify<kFeeds>(chunk);
  const std::size_t word = pass.done / 64;
  const std::uint64_t markup = word < pass.markupWords ? pass.markup[word] : 0;
  const std::uint64_t feeds = kFeeds ? bits.feeds & ~markup : 0;
  bits.spaces = (bits.spaces | feeds) & ~markup;
  bits.dashes &= ~markup;
  const ChunkTies ties = TiedSpaces(bits, pass.previous, chunk);
  // Before the first chunk stands no space of the text, only the start.
  if (pass.done >= kChunk)
    WriteChunk(pass, pass.done - kChunk, pass.pending | ties.before,
               pass.pendingFeeds, kChunk, out);
  pass.pending = ties.own;
  pass.pendingFeeds = feeds;
  pass.previous = bits;
  pass.done += kChunk;
}

// A text without line feeds as spaces, the common case, is classified
// without looking for them.
void TieWriter::Steps(Pass& pass, std::size_t until, std::string& out) {
  if (pass.feedsAreSpaces) {
    while (pass.done < until) Step<true>(pass, out);
  } else {
    while (pass.done < until) Step<false>(pass, out);
  }
}

[[gnu::always_inline]] inline void TieWriter::WriteChunk(
    Pass& pass, std::size_t offset, std::uint64_t ties, std::uint64_t feeds,
    std::size_t length, std::string& out) {
  const char* chunk = pass.bytes + offset;
  if (pass.endTie - offset < kChunk)
    ties |= std::uint64_t{1} << (pass.endTie - offset);
  const std::size_t word = offset / 64;
  const std::uint64_t gaps = word < pass.gapWords ? pass.gaps[word] : 0;
  if (gaps != 0) return WriteGaps(pass, chunk, ties, gaps, length, out);
  if (static_cast<std::size_t>(pass.limit - pass.at) < kRoom)
    pass.at = Grow(out, pass.at, kRoom, pass.limit);
  char* at = pass.at;
  // Each chunk is copied whole, and after each tie the rest of it again,
  // behind the entity; what lies past the chunk is written over later.
  std::memcpy(at, chunk, kChunk);
  if (pass.keepFeeds) feeds = 0;
  for (std::uint64_t events = ties | feeds; events != 0; events &= events - 1) {
    const int space = std::countr_zero(events);
    if (((ties >> space) & 1) == 0) {
      at[space] = ' ';
      continue;
    }
    std::memcpy(at + space, kEntity.data(), kEntity.size());
    at += kEntity.size() - 1;
    std::memcpy(at + space + 1, chunk + space + 1, kChunk);
  }
  pass.at = at + length;
}

// A chunk with line gaps, which stand as they were unless tied.
void TieWriter::WriteGaps(Pass& pass, const char* chunk, std::uint64_t ties,
                          std::uint64_t gaps, std::size_t length,
                          std::string& out) {
  std::size_t need = kRoom;
  for (int gap = 0; gap < std::popcount(gaps); ++gap)
    need += gapTexts_[gap].size();
  if (static_cast<std::size_t>(pass.limit - pass.at) < need)
    pass.at = Grow(out, pass.at, need, pass.limit);
  char* at = pass.at;
  for (std::size_t i = 0; i < length; ++i) {
    const bool tied = (ties >> i) & 1;
    if ((gaps >> i) & 1) {
      const std::string& text = gapTexts_.front();
      if (!tied) {
        std::memcpy(at, text.data(), text.size());
        at += text.size();
      }
      gapTexts_.pop_front();
      if (!tied) continue;
    }
    if (tied) {
      std::memcpy(at, kEntity.data(), kEntity.size());
      at += kEntity.size();
    } else {
      *at++ = chunk[i];
    }
  }
  pass.at = at;
}

void TieWriter::Write(std::string& out) {
  if (bytes_.size() - done_ < kChunk) return;
  const std::size_t size = bytes_.size();
  Pass pass = Begin(out, size + size / 4 + kRoom);
  Steps(pass, size - kChunk + 1, out);
  End(pass, out);
  // Keeps the last classified chunk, which waits for the ties of the next.
  const std::size_t written = done_ - kChunk;
  bytes_.dropFront(written);
  const auto drop = [&](std::vector<std::uint64_t>& bits) {
    bits.erase(bits.begin(),
               bits.begin() + std::min(bits.size(), written / 64));
  };
  drop(markup_);
  drop(gaps_);
  done_ = kChunk;
}

void TieWriter::Close(std::string& out) {
  const std::size_t end = bytes_.size();
  if (end != 0) {
    // A dash at the end of the text ties the space before it.
    const auto textSpace = [&](std::size_t at) {
      const char c = bytes_.data()[at];
      return (c == ' ' || (feedsAreSpaces_ && c == '\n')) && !Bit(markup_, at);
    };
    if (end >= 2 && IsDash(bytes_.view().substr(end - 1)) &&
        !Bit(markup_, end - 1) && textSpace(end - 2))
      endTie_ = end - 2;
    if (end >= 4 && textSpace(end - 4) &&
        IsDash(bytes_.view().substr(end - 3)) && !Bit(markup_, end - 1))
      endTie_ = end - 4;
    bytes_.appendZeros(2 * kChunk);
    Pass pass = Begin(out, end + end / 4 + kRoom);
    Steps(pass, end, out);
    const std::size_t last = pass.done - kChunk;
    WriteChunk(pass, last, pass.pending, pass.pendingFeeds, end - last, out);
    End(pass, out);
  }
  bytes_.clear();
  markup_.clear();
  gaps_.clear();
  gapTexts_.clear();
  done_ = 0;
  previous_ = ChunkBits{std::uint64_t{1} << 63, 0, 0, 0};
  pending_ = 0;
  pendingFeeds_ = 0;
  endTie_ = kNowhere;
}

}  // namespace lumvik::detail
