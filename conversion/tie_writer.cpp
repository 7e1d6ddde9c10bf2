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
  bytes_ += bytes;
  if (!markup) return;
  // The bits are kept only as far as the last markup or gap.
  markup_.resize(std::max(markup_.size(), (bytes_.size() + 63) / 64));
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
  if (bytes_.capacity() < bytes_.size() + more)
    bytes_.reserve(bytes_.size() + more + 2 * kChunk);
}

void TieWriter::Gap(std::string_view original) {
  const std::size_t at = bytes_.size();
  Append(" ", false);
  gaps_.resize(std::max(gaps_.size(), at / 64 + 1));
  gaps_[at / 64] |= std::uint64_t{1} << (at % 64);
  gapTexts_.emplace_back(original);
}

[[gnu::always_inline]] inline void TieWriter::Step(std::string& out,
                                                   char*& at) {
  const char* chunk = bytes_.data() + done_;
  ChunkBits bits = Classify(chunk);
  const std::uint64_t markup = Word(markup_, done_);
  bits.spaces &= ~markup;
  bits.dashes &= ~markup;
  const ChunkTies ties = TiedSpaces(bits, previous_, chunk);
  // Before the first chunk stands no space of the text, only the start.
  if (done_ >= kChunk)
    WriteChunk(done_ - kChunk, pending_ | ties.before, kChunk, out, at);
  pending_ = ties.own;
  previous_ = bits;
  done_ += kChunk;
}

[[gnu::always_inline]] inline void TieWriter::WriteChunk(std::size_t offset,
                                                         std::uint64_t ties,
                                                         std::size_t length,
                                                         std::string& out,
                                                         char*& at) {
  const char* chunk = bytes_.data() + offset;
  if (endTie_ >= offset && endTie_ < offset + kChunk)
    ties |= std::uint64_t{1} << (endTie_ - offset);
  const std::uint64_t gaps = Word(gaps_, offset);
  std::size_t need = kRoom;
  if (gaps != 0)
    for (int gap = 0; gap < std::popcount(gaps); ++gap)
      need += gapTexts_[gap].size();
  if (static_cast<std::size_t>(out.data() + out.size() - at) < need) {
    const std::size_t used = static_cast<std::size_t>(at - out.data());
    out.resize(std::max(2 * out.size(), used + need));
    at = out.data() + used;
  }
  if (gaps == 0) {
    // Each chunk is copied whole, and after each tie the rest of it again,
    // behind the entity; what lies past the chunk is written over later.
    std::memcpy(at, chunk, kChunk);
    for (; ties != 0; ties &= ties - 1) {
      const int space = std::countr_zero(ties);
      std::memcpy(at + space, kEntity.data(), kEntity.size());
      at += kEntity.size() - 1;
      std::memcpy(at + space + 1, chunk + space + 1, kChunk);
    }
    at += length;
    return;
  }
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
}

void TieWriter::Write(std::string& out) {
  if (bytes_.size() - done_ < kChunk) return;
  const std::size_t used = out.size();
  out.resize(used + bytes_.size() + bytes_.size() / 4 + kRoom);
  char* at = out.data() + used;
  while (bytes_.size() - done_ >= kChunk) Step(out, at);
  out.resize(static_cast<std::size_t>(at - out.data()));
  // Keeps the last classified chunk, which waits for the ties of the next.
  const std::size_t written = done_ - kChunk;
  bytes_.erase(0, written);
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
      return bytes_[at] == ' ' && !Bit(markup_, at);
    };
    if (end >= 2 && IsDash(std::string_view(bytes_).substr(end - 1)) &&
        !Bit(markup_, end - 1) && textSpace(end - 2))
      endTie_ = end - 2;
    if (end >= 4 && textSpace(end - 4) &&
        IsDash(std::string_view(bytes_).substr(end - 3)) &&
        !Bit(markup_, end - 1))
      endTie_ = end - 4;
    bytes_.append(2 * kChunk, '\0');
    const std::size_t used = out.size();
    out.resize(used + end + end / 4 + kRoom);
    char* at = out.data() + used;
    while (done_ < end) Step(out, at);
    const std::size_t last = done_ - kChunk;
    WriteChunk(last, pending_, end - last, out, at);
    out.resize(static_cast<std::size_t>(at - out.data()));
  }
  bytes_.clear();
  markup_.clear();
  gaps_.clear();
  gapTexts_.clear();
  done_ = 0;
  previous_ = ChunkBits{std::uint64_t{1} << 63, 0, 0};
  pending_ = 0;
  endTie_ = kNowhere;
}

}  // namespace lumvik::detail
