#include "stream_conversion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <new>
#include <thread>

#include "io.h"
#include "report.h"
#include "text_check.h"

namespace lumvik::filter {

namespace {

// Blocks small enough that the input, the joined text and the output stay
// in the cache together.
constexpr std::size_t kBlock = 1 << 15;
// The longest byte-order mark: the first read gathers it whole.
constexpr std::size_t kMarkLength = 4;

// More threads gained nothing on 16 MiB of prose; a part of 64 KiB is read
// and converted within one core's cache.
constexpr unsigned kThreads = 4;
constexpr std::size_t kPart = 1 << 16;
// Below this, starting the threads costs more than they gain.
constexpr off_t kInPartsFrom = 2 << 20;

const char* Describe(TextFault fault) {
  switch (fault) {
    case TextFault::kUtf16ByteOrderMark:
      return "not UTF-8 text: it starts with a UTF-16 byte-order mark";
    case TextFault::kUtf32ByteOrderMark:
      return "not UTF-8 text: it starts with a UTF-32 byte-order mark";
    case TextFault::kNulByte:
    case TextFault::kNone:
      break;
  }
  return "not UTF-8 text: it holds a NUL byte";
}

InputEnd Unreadable(const std::string& name, int error) {
  ReportError(name, error);
  return InputEnd::kFailed;
}

InputEnd NotText(const std::string& name, TextFault fault) {
  ReportError(name, Describe(fault));
  return InputEnd::kFailed;
}

// Reads at least want bytes of size, fewer only at the end; -1 on an error.
ssize_t ReadAtLeast(int fd, char* buffer, std::size_t size, std::size_t want) {
  std::size_t have = 0;
  while (have < want) {
    const ssize_t got = ReadSome(fd, buffer + have, size - have);
    if (got < 0) return got;
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(have);
}

}  // namespace

StreamConversion::StreamConversion(const Options& options, Output& output)
    : output_(output),
      join_(options.lineBreaks == LineBreaks::kJoin),
      converter_(std::make_unique<Converter>(options)),
      block_(kBlock, '\0') {}

InputEnd StreamConversion::Add(int fd, const std::string& name) {
  try {
    const InputEnd end = Read(fd, name);
    if (end == InputEnd::kStopped) return end;
    // Joined, each input ends a line, also without a final line break; not
    // inside an element that keeps its line breaks, whose content it would
    // lengthen at every run.
    return join_ && !converter_->InRawElement() && !Feed("\n") ? Stop() : end;
  } catch (const std::bad_alloc&) {
    ReportError(name, ENOMEM);
    return InputEnd::kStopped;
  }
}

bool StreamConversion::Finish() {
  try {
    const bool inRaw = converter_->InRawElement();
    converter_->Finish(out_);
    wrote_ |= !out_.empty();
    if (join_ && wrote_ && !inRaw) out_ += '\n';
    if (Flush()) return true;
    Stop();
    return false;
  } catch (const std::bad_alloc&) {
    ReportError(output_.name(), ENOMEM);
    return false;
  }
}

InputEnd StreamConversion::Read(int fd, const std::string& name) {
  ssize_t got = ReadAtLeast(fd, block_.data(), block_.size(), kMarkLength);
  if (got < 0) return Unreadable(name, errno);
  std::string_view bytes(block_.data(), static_cast<std::size_t>(got));
  for (bool atStart = true; !bytes.empty(); atStart = false) {
    if (const TextFault fault = FindTextFault(bytes, atStart);
        fault != TextFault::kNone)
      return NotText(name, fault);
    if (!Feed(bytes)) return Stop();
    if (atStart) {
      if (const InputEnd end = ReadInParts(fd, name); end != InputEnd::kDone)
        return end;
    }
    got = ReadSome(fd, block_.data(), block_.size());
    if (got < 0) return Unreadable(name, errno);
    bytes = {block_.data(), static_cast<std::size_t>(got)};
  }
  return InputEnd::kDone;
}

// What is left of a long regular file is converted in parts on threads,
// when there are cores for them; after it, the file is read on, as it may
// have grown.
InputEnd StreamConversion::ReadInParts(int fd, const std::string& name) {
  const unsigned threads =
      std::min(std::thread::hardware_concurrency(), kThreads);
  struct stat info;
  if (threads < 2 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    return InputEnd::kDone;
  const off_t start = ::lseek(fd, 0, SEEK_CUR);
  if (start < 0 || info.st_size - start < kInPartsFrom) return InputEnd::kDone;
  const auto size = static_cast<std::uint64_t>(info.st_size - start);
  if (!Flush()) return Stop();
  // Every byte is read by one thread or another: each looks for NUL bytes.
  std::atomic<bool> nul = false;
  const ReadAt read = [fd, start, &nul](char* buffer, std::size_t length,
                                        std::uint64_t offset) {
    const ssize_t got =
        ReadSomeAt(fd, buffer, length, start + static_cast<off_t>(offset));
    if (got > 0 && FindTextFault({buffer, static_cast<std::size_t>(got)},
                                 false) != TextFault::kNone) {
      nul = true;
      return std::int64_t{-1};
    }
    return static_cast<std::int64_t>(got);
  };
  const WriteOut write = [this](std::string_view bytes) {
    wrote_ |= !bytes.empty();
    return output_.Put(bytes);
  };
  switch (ConvertInParts(converter_, size, read, write, threads, kPart)) {
    case PartsEnd::kDone:
      break;
    case PartsEnd::kReadError:
      return nul ? NotText(name, TextFault::kNulByte) : Unreadable(name, errno);
    case PartsEnd::kWriteError:
      return Stop();
  }
  return ::lseek(fd, start + static_cast<off_t>(size), SEEK_SET) < 0
             ? Unreadable(name, errno)
             : InputEnd::kDone;
}

bool StreamConversion::Feed(std::string_view bytes) {
  converter_->Feed(bytes, out_);
  wrote_ |= !out_.empty();
  return out_.size() < kBlock || Flush();
}

bool StreamConversion::Flush() {
  if (!output_.Put(out_)) return false;
  out_.clear();
  return true;
}

// The output failed: it is named.
InputEnd StreamConversion::Stop() {
  ReportError(output_.name(), output_.error());
  return InputEnd::kStopped;
}

}  // namespace lumvik::filter
