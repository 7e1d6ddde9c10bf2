#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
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
// How far past its own bytes a part is read at most at first, to find where
// it ends.
constexpr std::size_t kAhead = 1 << 12;
// The main thread converts what no part takes in blocks this long.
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

// Reads size bytes at offset, fewer only at the end; -1 on an error.
std::int64_t ReadAll(const ReadAt& read, char* buffer, std::size_t size,
                     std::uint64_t offset) {
  std::size_t have = 0;
  while (have < size) {
    const std::int64_t got = read(buffer + have, size - have, offset + have);
    if (got < 0) return got;
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(have);
}

// One part after the first: converted by a thread, then taken in order.
struct Part {
  // Its converter took the bytes from from to to; not converted when no cut
  // starts or ends it near its place.
  std::uint64_t from = 0;
  std::uint64_t to = 0;
  bool converted = false;
  int error = 0;
  // What was read, and in it the part's bytes with the line feed before.
  std::unique_ptr<char[]> read;
  std::size_t capacity = 0;
  std::string_view bytes;
  std::unique_ptr<Converter> converter;
  std::string out;
  bool ready = false;
};

class Parts {
 public:
  Parts(const Options& options, std::uint64_t size, const ReadAt& read,
        unsigned threads, std::size_t partSize)
      : options_(options),
        size_(size),
        read_(read),
        partSize_(partSize),
        count_((size + partSize - 1) / partSize),
        slots_(2 * std::size_t{threads}) {
    // They start together: a thread is started far slower while the ones
    // before it take their first memory.
    const std::lock_guard<std::mutex> lock(mutex_);
    for (unsigned n = 0; n < threads && count_ > 1; ++n) {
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

  // How many parts there are, the first, which is not converted apart,
  // among them; none are converted without a thread.
  std::size_t Count() const { return threads_.empty() ? 1 : count_; }
  Part& Wait(std::size_t index) {
    Part& part = slots_[index % slots_.size()];
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return part.ready; });
    return part;
  }
  void Release(Part& part) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      part.ready = false;
      ++released_;
    }
    workers_.notify_all();
  }

 private:
  void Work() {
    for (;;) {
      std::size_t index;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        workers_.wait(lock, [&] {
          return stop_ || next_ >= count_ || next_ < released_ + slots_.size();
        });
        if (stop_ || next_ >= count_) return;
        index = next_++;
      }
      Part& part = slots_[index % slots_.size()];
      try {
        Convert(index, part);
      } catch (const std::bad_alloc&) {
        part.error = ENOMEM;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        part.ready = true;
      }
      done_.notify_all();
    }
  }

  // Reads the part, and of the one after it as far as its first cut, where
  // this one ends: mostly within a few lines.
  void Convert(std::size_t index, Part& part) {
    part.converted = false;
    part.error = 0;
    const std::uint64_t start = index * partSize_;
    const std::uint64_t readFrom = start - kBefore;
    const std::uint64_t next = start + partSize_;
    const std::uint64_t last = std::min(size_, next + partSize_ + kAfter);
    std::size_t have = 0;
    std::size_t from = std::string_view::npos;
    std::size_t to = std::string_view::npos;
    std::size_t searched = kBefore + partSize_;
    for (std::uint64_t until =
             std::min(last, next + std::min(kAhead, partSize_ / 4));
         ; until = std::min(last, until + partSize_ / 4)) {
      const auto want = static_cast<std::size_t>(until - readFrom);
      if (part.capacity < want) {
        // Room for the whole next part only once it is needed.
        part.capacity =
            have == 0 ? want : static_cast<std::size_t>(last - readFrom);
        auto grown = std::make_unique_for_overwrite<char[]>(part.capacity);
        if (have != 0) std::memcpy(grown.get(), part.read.get(), have);
        part.read = std::move(grown);
      }
      const std::int64_t got =
          ReadAll(read_, part.read.get() + have, want - have, readFrom + have);
      if (got < 0) {
        part.error = errno;
        return;
      }
      have += static_cast<std::size_t>(got);
      const std::string_view bytes(part.read.get(), have);
      // Without a cut of its own, the part is not looked ahead of at all.
      if (from == std::string_view::npos) {
        from = FirstCut(bytes, kBefore, kBefore + partSize_);
        if (from == std::string_view::npos) return;
      }
      to = FirstCut(bytes, searched, kBefore + 2 * partSize_);
      // A cut needs the byte after it: the last byte read is looked at again.
      searched = std::max(searched, have - std::min(have, kAfter - 1));
      if (to != std::string_view::npos || have < want || until == last) break;
    }
    const std::string_view bytes(part.read.get(), have);
    if (to != std::string_view::npos) {
      // It ends before the line feed of the next cut.
      --to;
    } else if (readFrom + have == size_ && next + partSize_ >= size_) {
      to = have;
    } else {
      return;
    }
    part.from = readFrom + from;
    part.to = readFrom + to;
    part.bytes = bytes.substr(from - 1, to - from + 1);
    part.converter = std::make_unique<Converter>(options_);
    part.out.clear();
    part.converter->Feed(part.bytes.substr(1), part.out);
    part.converted = true;
  }

  const Options options_;
  const std::uint64_t size_;
  const ReadAt& read_;
  const std::size_t partSize_;
  const std::size_t count_;
  std::vector<Part> slots_;
  std::mutex mutex_;
  std::condition_variable workers_;
  std::condition_variable done_;
  std::size_t next_ = 1;
  std::size_t released_ = 1;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

PartsEnd ConvertInParts(std::unique_ptr<Converter>& converter,
                        std::uint64_t size, const ReadAt& read,
                        const WriteOut& write, unsigned threads,
                        std::size_t partSize) {
  partSize = std::max(partSize, kBefore + kAfter);
  const Options options = converter->options();
  const bool join = options.lineBreaks == LineBreaks::kJoin;
  Parts parts(options, size, read, threads, partSize);
  std::string out;
  std::string block(std::min<std::uint64_t>(kBlock, size), '\0');
  std::uint64_t at = 0;
  bool ended = false;
  // What no part takes, the main thread converts in order.
  const auto convertUpTo = [&](std::uint64_t to) {
    while (at < to && !ended) {
      const std::size_t length =
          static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, to - at));
      const std::int64_t got = ReadAll(read, block.data(), length, at);
      if (got < 0) return PartsEnd::kReadError;
      ended = static_cast<std::size_t>(got) < length;
      converter->Feed({block.data(), static_cast<std::size_t>(got)}, out);
      at += static_cast<std::uint64_t>(got);
      if (out.size() >= kBlock) {
        if (!write(out)) return PartsEnd::kWriteError;
        out.clear();
      }
    }
    return PartsEnd::kDone;
  };
  for (std::size_t index = 1; index < parts.Count() && !ended; ++index) {
    Part& part = parts.Wait(index);
    if (part.error != 0) {
      errno = part.error;
      return PartsEnd::kReadError;
    }
    if (part.converted && part.from > at) {
      if (const PartsEnd end = convertUpTo(part.from - 1);
          end != PartsEnd::kDone)
        return end;
      if (at == part.from - 1 && !ended) {
        if (join ? converter->InJoinedText() : converter->InKeptText()) {
          converter->Finish(out);
          out += join ? ' ' : '\n';
          if (!write(out) || !write(part.out)) return PartsEnd::kWriteError;
          out.clear();
          converter = std::move(part.converter);
        } else {
          // The line feed before the part goes in with it.
          converter->Feed(part.bytes, out);
          if (!write(out)) return PartsEnd::kWriteError;
          out.clear();
        }
        at = part.to;
      }
    }
    parts.Release(part);
  }
  if (const PartsEnd end = convertUpTo(size); end != PartsEnd::kDone)
    return end;
  return write(out) ? PartsEnd::kDone : PartsEnd::kWriteError;
}

}  // namespace lumvik
