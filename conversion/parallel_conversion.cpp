#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "conversion.h"

namespace lumvik {

namespace {

// Bytes before and after a cut that tell whether it is one.
constexpr std::size_t kBefore = 3;
constexpr std::size_t kAfter = 2;
// A part is read on this far at a time past its size until a cut ends it,
// mostly within a few lines, and at most to this many times its size.
constexpr std::size_t kAhead = 1 << 12;
constexpr std::size_t kLongestParts = 4;
// The output is handed on in blocks this long at least.
constexpr std::size_t kBlock = 1 << 15;

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The first cut in [from, to) of bytes: a place just after a line feed with
// two letters on each side of it; npos when there is none.
std::size_t FirstCut(std::string_view bytes, std::size_t from, std::size_t to) {
  from = std::max(from, kBefore);
  to = std::min(to, bytes.size() - std::min(bytes.size(), kAfter - 1));
  for (std::size_t at = from; at < to; ++at) {
    const void* feed = std::memchr(bytes.data() + at - 1, '\n', to - at);
    if (feed == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(feed) -
                                  bytes.data()) +
         1;
    if (at < to && IsAsciiLetter(bytes[at - 3]) &&
        IsAsciiLetter(bytes[at - 2]) && IsAsciiLetter(bytes[at]) &&
        IsAsciiLetter(bytes[at + 1]))
      return at;
  }
  return std::string_view::npos;
}

// In blocks, which stay in the cache with what they give.
void FeedInBlocks(Converter& converter, std::string_view bytes,
                  std::string& out) {
  for (std::size_t at = 0; at < bytes.size(); at += kBlock)
    converter.Feed(bytes.substr(at, kBlock), out);
}

// Consecutive bytes of the input. A part that ends at a cut ends with its
// line feed, which its own conversion leaves for the join.
struct Part {
  std::unique_ptr<char[]> data;
  std::size_t capacity = 0;
  std::size_t size = 0;
  bool startsAtCut = false;
  bool endsAtCut = false;
  // Converted apart by a thread, when it starts at a cut and memory held.
  std::unique_ptr<Converter> converter;
  std::string out;
  bool ready = false;

  std::string_view Converted() const {
    return {data.get(), size - (endsAtCut ? 1 : 0)};
  }
  void Reserve(std::size_t least) {
    if (capacity >= least) return;
    auto grown = std::make_unique_for_overwrite<char[]>(least);
    std::memcpy(grown.get(), data.get(), size);
    data = std::move(grown);
    capacity = least;
  }
};

// The parts in flight, in a ring: filled in order, converted by the threads
// side by side, taken in order.
class Parts {
 public:
  Parts(const Options& options, unsigned threads)
      : options_(options), ring_(2 * std::size_t{std::max(threads, 1u)}) {
    // They start together: a thread is started far slower while the ones
    // before it take their first memory.
    const std::lock_guard<std::mutex> lock(mutex_);
    for (unsigned n = 0; n < threads; ++n) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  ~Parts() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    workers_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  std::size_t Room() const { return ring_.size(); }
  Part& At(std::size_t index) { return ring_[index % ring_.size()]; }
  // The part at index is filled: converted apart, when it can be, and
  // ready.
  void Queue(std::size_t index) {
    Part& part = At(index);
    part.converter.reset();
    part.out.clear();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (part.startsAtCut && !threads_.empty()) {
        queue_.push_back(&part);
      } else {
        part.ready = true;
      }
    }
    workers_.notify_one();
  }
  Part& Wait(std::size_t index) {
    Part& part = At(index);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return part.ready; });
    part.ready = false;
    return part;
  }

 private:
  void Work() {
    for (;;) {
      Part* part;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        workers_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        part = queue_.front();
        queue_.pop_front();
      }
      Convert(*part);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        part->ready = true;
      }
      done_.notify_all();
    }
  }

  // Without the memory for it, the part is converted in order instead.
  void Convert(Part& part) {
    try {
      auto converter = std::make_unique<Converter>(options_);
      FeedInBlocks(*converter, part.Converted(), part.out);
      part.converter = std::move(converter);
    } catch (const std::bad_alloc&) {
      part.out.clear();
    }
  }

  const Options options_;
  std::vector<Part> ring_;
  std::mutex mutex_;
  std::condition_variable workers_;
  std::condition_variable done_;
  // The parts filled that no thread has taken yet.
  std::deque<Part*> queue_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

PartsEnd ConvertInParts(std::unique_ptr<Converter>& converter,
                        const ReadOn& read, const WriteOut& write,
                        unsigned threads, std::size_t partSize) {
  partSize = std::max(partSize, kBefore + kAfter);
  const std::size_t ahead = std::min(kAhead, partSize);
  const std::size_t longest = kLongestParts * partSize;
  const bool join = converter->options().lineBreaks == LineBreaks::kJoin;
  Parts parts(converter->options(), threads);
  // The bytes read past the last cut, where the next part starts.
  std::string rest;
  bool cut = false;
  bool ended = false;
  // The errno of a failed read.
  std::optional<int> readError;
  // Reads the next part: up to the first cut past its size, or to the end,
  // or to its longest.
  const auto fill = [&](Part& part) {
    part.size = 0;
    part.Reserve(std::max(rest.size(), partSize + ahead));
    std::memcpy(part.data.get(), rest.data(), rest.size());
    part.size = rest.size();
    rest.clear();
    part.startsAtCut = cut;
    std::size_t searched = partSize;
    for (std::size_t want = partSize + ahead;; want += ahead) {
      part.Reserve(want);
      while (part.size < want) {
        const std::int64_t got =
            read(part.data.get() + part.size, want - part.size);
        if (got <= 0) {
          if (got < 0) readError = errno;
          ended = true;
          part.endsAtCut = cut = false;
          return;
        }
        part.size += static_cast<std::size_t>(got);
      }
      const std::string_view bytes(part.data.get(), part.size);
      if (const std::size_t at = FirstCut(bytes, searched, bytes.size());
          at != std::string_view::npos) {
        rest.assign(bytes.substr(at));
        part.size = at;
        part.endsAtCut = cut = true;
        return;
      }
      // A cut needs the byte after it: the last byte read is looked at again.
      searched = std::max(searched, part.size - (kAfter - 1));
      if (part.size >= longest) {
        part.endsAtCut = cut = false;
        return;
      }
    }
  };
  std::string out;
  // The line feed that ends the part taken last, before a cut.
  bool lineFeed = false;
  const auto take = [&](Part& part) {
    if (part.converter != nullptr &&
        (join ? converter->InJoinedText() : converter->InKeptText())) {
      converter->Finish(out);
      out += join ? ' ' : '\n';
      if (!write(out) || !write(part.out)) return false;
      out.clear();
      converter = std::move(part.converter);
    } else {
      if (lineFeed) converter->Feed("\n", out);
      FeedInBlocks(*converter, part.Converted(), out);
    }
    lineFeed = part.endsAtCut;
    if (out.size() < kBlock) return true;
    if (!write(out)) return false;
    out.clear();
    return true;
  };
  std::size_t filled = 0;
  for (std::size_t taken = 0;;) {
    if (!ended && filled - taken < parts.Room()) {
      Part& part = parts.At(filled);
      fill(part);
      if (part.size != 0) parts.Queue(filled++);
      continue;
    }
    if (taken == filled) break;
    if (!take(parts.Wait(taken++))) return PartsEnd::kWriteError;
  }
  if (!write(out)) return PartsEnd::kWriteError;
  if (!readError) return PartsEnd::kDone;
  errno = *readError;
  return PartsEnd::kReadError;
}

}  // namespace lumvik
