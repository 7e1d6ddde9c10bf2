#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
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
#include "detail/markup.h"

namespace lumvik {

namespace {

// Bytes before and after a cut that tell whether it is one: two letters and
// a line feed, or a CRLF, before it; two letters after it, or in markup a
// short tag, read within the bytes after it that are looked at.
constexpr std::size_t kBefore = 4;
constexpr std::size_t kAfter = 2;
constexpr std::size_t kLookedAtAfter = 16;
// A part is read on this far at a time past its size until a cut ends it,
// mostly within a few lines, and at most to this many times its size.
constexpr std::size_t kAhead = 1 << 12;
constexpr std::size_t kLongestParts = 4;
// Parts in flight beside one for each thread: the one read next and the
// one taken next.
constexpr std::size_t kSpareParts = 2;
// The output is handed on in blocks this long at least.
constexpr std::size_t kBlock = 1 << 15;
// How long a thread out of parts looks for the next one, and the thread
// that takes them for the next one's end, before it sleeps: on 261 MB of
// prose on 15 cores, 35 ms in place of 48 ms; 30 or 300 us gained less. A
// slow pipe costs no more time than before.
constexpr auto kSpin = std::chrono::microseconds(100);

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A block's tag of a few bytes, with no value in quotes, at the start of
// bytes: nothing is tied across it, and after it a conversion goes on as at
// the start of a text.
bool StartsWithBlockTag(std::string_view bytes) {
  const std::size_t end = bytes.find('>');
  if (bytes.front() != '<' || end == std::string_view::npos) return false;
  const std::string_view tag = bytes.substr(0, end + 1);
  return tag.find_first_of("\"'<\n\r", 1) == std::string_view::npos &&
         detail::TagKindOf(tag) == detail::kEndsRun;
}

// The first cut at a line feed in [from, to) of bytes: a place just after
// a line feed or a CRLF with two letters on each side of it, or in markup
// with a tag's '>' before it and a block's tag after it, as pages break
// their lines between tags; npos when there is none.
std::size_t FirstCutAfterFeed(std::string_view bytes, std::size_t from,
                              std::size_t to, bool markup) {
  for (std::size_t at = from; at < to; ++at) {
    const void* feed = std::memchr(bytes.data() + at - 1, '\n', to - at);
    if (feed == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(feed) -
                                  bytes.data()) +
         1;
    if (at >= to) break;
    const std::size_t line = bytes[at - 2] == '\r' ? at - 1 : at;
    if (IsAsciiLetter(bytes[line - 3]) && IsAsciiLetter(bytes[line - 2]) &&
        IsAsciiLetter(bytes[at]) && IsAsciiLetter(bytes[at + 1]))
      return at;
    if (markup && bytes[line - 2] == '>' &&
        StartsWithBlockTag(bytes.substr(at, kLookedAtAfter)))
      return at;
  }
  return std::string_view::npos;
}

// The first cut in [from, to) of bytes at a line feed, or in markup just
// after a space between a tag's '>' and a block's tag, as a page of one
// line has them; npos when there is none.
std::size_t FirstCut(std::string_view bytes, std::size_t from, std::size_t to,
                     bool markup) {
  from = std::max(from, kBefore);
  to = std::min(to, bytes.size() - std::min(bytes.size(), kLookedAtAfter - 1));
  const std::size_t afterFeed = FirstCutAfterFeed(bytes, from, to, markup);
  if (!markup) return afterFeed;
  // Searched only before the cut found, on the thread that reads.
  const std::string_view before = bytes.substr(0, std::min(to, afterFeed));
  for (std::size_t at = before.find("> <", from - 2);
       at != std::string_view::npos; at = before.find("> <", at + 1)) {
    if (StartsWithBlockTag(bytes.substr(at + 2, kLookedAtAfter))) return at + 2;
  }
  return afterFeed;
}

// Waking a thread that sleeps costs the thread that wakes it about as much
// as reading a part: a thread looks a while for what it waits for first.
template <typename Done>
void SpinUntil(const Done& done) {
  const auto until = std::chrono::steady_clock::now() + kSpin;
  while (!done() && std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
}

// In blocks, which stay in the cache with what they give.
void FeedInBlocks(Converter& converter, std::string_view bytes,
                  std::string& out) {
  for (std::size_t at = 0; at < bytes.size(); at += kBlock)
    converter.Feed(bytes.substr(at, kBlock), out);
}

// Consecutive bytes of the input. A part that ends at a cut ends with its
// line break, which its own conversion leaves for the join.
struct Part {
  std::unique_ptr<char[]> data;
  std::size_t capacity = 0;
  std::size_t size = 0;
  bool startsAtCut = false;
  // The line break before the cut that ends it, a line feed or a CRLF, or
  // the space between two tags; empty when it ends at none.
  std::string_view cutBreak;
  // Converted apart by a thread when it starts at a cut and memory held;
  // finished, with the join after it written, when it ends at a cut in text.
  // Then out holds what it gives and converter, unless finished, the state
  // after it.
  bool converted = false;
  bool finished = false;
  std::unique_ptr<Converter> converter;
  std::string out;
  // Set under the lock; read without it by the thread that takes the parts
  // while it spins.
  std::atomic<bool> ready{false};

  std::string_view Converted() const {
    return {data.get(), size - cutBreak.size()};
  }
  // Grows at least twofold, so that a part read on a little at a time is
  // not copied at every step.
  void Reserve(std::size_t least) {
    if (capacity >= least) return;
    const std::size_t grownSize = std::max(least, 2 * capacity);
    auto grown = std::make_unique_for_overwrite<char[]>(grownSize);
    if (size != 0) std::memcpy(grown.get(), data.get(), size);
    data = std::move(grown);
    capacity = grownSize;
  }
};

// What a conversion started afresh after a cut goes on from, the join that
// the cut's line break gives.
bool EndsInText(const Converter& converter) {
  return converter.options().lineBreaks == LineBreaks::kJoin
             ? converter.InJoinedText()
             : converter.InKeptText();
}

std::string_view Join(const Options& options, std::string_view lineBreak) {
  return options.lineBreaks == LineBreaks::kJoin ? " " : lineBreak;
}

// Reads the input into parts in order, one part at a time.
class Reader {
 public:
  Reader(const ReadOn& read, std::size_t partSize, bool markup)
      : read_(read),
        markup_(markup),
        partSize_(std::max(partSize, kBefore + kAfter)),
        ahead_(std::min(kAhead, partSize_)) {}

  // Reads the next part: up to the first cut past its size, or to the end,
  // or to its longest; false when nothing was left.
  bool Fill(Part& part) {
    part.startsAtCut = cut_;
    part.cutBreak = {};
    cut_ = false;
    part.size = 0;
    part.Reserve(std::max(rest_.size(), partSize_ + ahead_));
    std::memcpy(part.data.get(), rest_.data(), rest_.size());
    part.size = rest_.size();
    rest_.clear();
    ReadUpToCut(part);
    return part.size != 0;
  }
  bool ended() const { return ended_; }
  // The errno of a failed read.
  const std::optional<int>& error() const { return error_; }

 private:
  void ReadUpToCut(Part& part) {
    std::size_t searched = partSize_;
    for (std::size_t want = partSize_ + ahead_;; want += ahead_) {
      part.Reserve(want);
      while (part.size < want) {
        const std::int64_t got =
            read_(part.data.get() + part.size, want - part.size);
        if (got <= 0) {
          if (got < 0) error_ = errno;
          ended_ = true;
          return;
        }
        part.size += static_cast<std::size_t>(got);
      }
      const std::string_view bytes(part.data.get(), part.size);
      if (const std::size_t at =
              FirstCut(bytes, searched, bytes.size(), markup_);
          at != std::string_view::npos) {
        rest_.assign(bytes.substr(at));
        part.size = at;
        part.cutBreak = bytes[at - 1] == ' '    ? " "
                        : bytes[at - 2] == '\r' ? "\r\n"
                                                : "\n";
        cut_ = true;
        return;
      }
      // A cut needs the byte after it: the last byte read is looked at again.
      searched = std::max(searched, part.size - (kLookedAtAfter - 1));
      if (part.size >= kLongestParts * partSize_) return;
    }
  }

  const ReadOn& read_;
  const bool markup_;
  const std::size_t partSize_;
  const std::size_t ahead_;
  // The bytes read past the last cut, where the next part starts.
  std::string rest_;
  bool cut_ = false;
  bool ended_ = false;
  std::optional<int> error_;
};

// The parts in flight, in a ring: read in order, converted by the threads
// side by side, taken in order.
class Parts {
 public:
  Parts(const Options& options, unsigned threads)
      : options_(options), ring_(std::size_t{threads} + kSpareParts) {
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
      stop_.store(true, std::memory_order_relaxed);
    }
    workers_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  std::size_t Room() const { return ring_.size(); }
  Part& At(std::size_t index) { return ring_[index % ring_.size()]; }
  // The part at index is read: converted apart, when it can be, and ready.
  void Queue(std::size_t index) {
    Part& part = At(index);
    part.converted = false;
    part.finished = false;
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (part.startsAtCut && !threads_.empty()) {
        queue_.push_back(&part);
        queued_.store(queue_.size(), std::memory_order_relaxed);
        // Only when no thread is awake: one that is takes it, and wakes
        // another when parts queue up, off this thread.
        wake = sleeping_ != 0 && spinning_ == 0 && busy_ == 0;
      } else {
        part.ready = true;
      }
    }
    if (wake) workers_.notify_one();
  }
  Part& Wait(std::size_t index) {
    Part& part = At(index);
    SpinUntil([&] { return part.ready.load(std::memory_order_acquire); });
    std::unique_lock<std::mutex> lock(mutex_);
    if (!part.ready) {
      taking_ = true;
      done_.wait(lock,
                 [&] { return part.ready.load(std::memory_order_relaxed); });
      taking_ = false;
    }
    part.ready = false;
    return part;
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (stop_) return;
      if (!queue_.empty()) {
        Part& part = *queue_.front();
        queue_.pop_front();
        queued_.store(queue_.size(), std::memory_order_relaxed);
        // More parts wait than threads look for them.
        const bool wake = sleeping_ != 0 && queue_.size() > spinning_;
        ++busy_;
        lock.unlock();
        if (wake) workers_.notify_one();
        Convert(part);
        lock.lock();
        --busy_;
        part.ready = true;
        if (taking_) done_.notify_one();
        continue;
      }
      ++spinning_;
      lock.unlock();
      SpinUntil([this] {
        return queued_.load(std::memory_order_relaxed) != 0 ||
               stop_.load(std::memory_order_relaxed);
      });
      lock.lock();
      --spinning_;
      if (stop_ || !queue_.empty()) continue;
      ++sleeping_;
      workers_.wait(lock);
      --sleeping_;
    }
  }

  // Without the memory for it, the part is converted in order instead.
  void Convert(Part& part) {
    try {
      part.out.clear();
      part.converter = std::make_unique<Converter>(options_);
      FeedInBlocks(*part.converter, part.Converted(), part.out);
      part.finished = !part.cutBreak.empty() && EndsInText(*part.converter);
      if (part.finished) {
        part.converter->Finish(part.out);
        part.out += Join(options_, part.cutBreak);
        part.converter.reset();
      }
      part.converted = true;
    } catch (const std::bad_alloc&) {
      part.converter.reset();
      part.out.clear();
      part.finished = false;
    }
  }

  const Options options_;
  std::vector<Part> ring_;
  std::mutex mutex_;
  std::condition_variable workers_;
  std::condition_variable done_;
  // The parts read that no thread has taken yet, and how many, for the
  // threads that spin.
  std::deque<Part*> queue_;
  std::atomic<std::size_t> queued_{0};
  // The threads that look for a part, those that sleep until one comes, and
  // those that convert one.
  std::size_t spinning_ = 0;
  std::size_t sleeping_ = 0;
  std::size_t busy_ = 0;
  // The thread that takes the parts waits for one.
  bool taking_ = false;
  // Set under the lock, and read without it by the threads that spin.
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

}  // namespace

PartsEnd ConvertInParts(std::unique_ptr<Converter>& converter,
                        const ReadOn& read, const WriteOut& write,
                        unsigned threads, std::size_t partSize) {
  const Options options = converter->options();
  Reader reader(read, partSize, options.markup);
  Parts parts(options, threads);
  std::string out;
  // The line break or space that ends the part taken last, before a cut; none
  // when that part was finished with its join.
  std::string_view lineBreak;
  // Takes the next part in order; false when the output failed.
  const auto take = [&](Part& part) {
    if (part.converted && (converter == nullptr || EndsInText(*converter))) {
      if (converter != nullptr) {
        converter->Finish(out);
        out += Join(options, lineBreak);
      }
      if (!write(out) || !write(part.out)) return false;
      out.clear();
      converter = std::move(part.converter);
      lineBreak = part.finished ? std::string_view() : part.cutBreak;
    } else {
      // The text before a finished part ended in text: a conversion started
      // afresh goes on as it would.
      if (converter == nullptr) {
        converter = std::make_unique<Converter>(options);
      } else if (!lineBreak.empty()) {
        converter->Feed(lineBreak, out);
      }
      FeedInBlocks(*converter, part.Converted(), out);
      lineBreak = part.cutBreak;
    }
    if (out.size() < kBlock) return true;
    if (!write(out)) return false;
    out.clear();
    return true;
  };
  // The main thread reads ahead while there is room, and takes the parts in
  // order.
  std::size_t filled = 0;
  for (std::size_t taken = 0;;) {
    if (!reader.ended() && filled - taken < parts.Room()) {
      if (reader.Fill(parts.At(filled))) parts.Queue(filled++);
      continue;
    }
    if (taken == filled) break;
    if (!take(parts.Wait(taken++))) return PartsEnd::kWriteError;
  }
  if (!write(out)) return PartsEnd::kWriteError;
  if (!reader.error()) return PartsEnd::kDone;
  errno = *reader.error();
  return PartsEnd::kReadError;
}

}  // namespace lumvik
