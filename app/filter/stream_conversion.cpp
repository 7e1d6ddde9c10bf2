#include "stream_conversion.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>
#include <thread>

#include "io.h"
#include "report.h"
#include "text_check.h"

namespace lumvik::filter {

namespace {

// Blocks small enough that the input, the joined text and the output stay
// in the second-level cache together: on one core, blocks of 128 KiB were
// faster than blocks of 32 KiB by 3-4% on prose and on a page, as the
// kernel's read costs less per byte; larger ones gained nothing.
constexpr std::size_t kBlock = 1 << 17;
// The longest byte-order mark: the first read gathers it whole.
constexpr std::size_t kMarkLength = 4;

// Parts of 128 KiB, converted in blocks: on 261 MB of prose they were
// faster than parts of 64 KiB by a sixth, through a pipe and from a file,
// and hold half as much again in flight; larger ones gained less than they
// hold.
constexpr std::size_t kPart = 1 << 17;
// Below this, starting the threads costs more than they gain.
constexpr std::uint64_t kInPartsFrom = 2 << 20;
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
// A pipe of 1 MiB, the most a user may ask for, is read in fewer reads:
// on 261 MB, 0.51 s in place of 0.83 s.
constexpr int kPipeSize = 1 << 20;

// One thread for each core that the process may run on, as the thread that
// reads and writes mostly waits; more than 8 gained nothing on 261 MB of
// prose on 15 cores, and each holds a part in flight.
constexpr unsigned kMostThreads = 8;

unsigned PartThreads() {
  cpu_set_t cores;
  const unsigned count = ::sched_getaffinity(0, sizeof cores, &cores) == 0
                             ? static_cast<unsigned>(CPU_COUNT(&cores))
                             : std::thread::hardware_concurrency();
  // A single core converts in blocks.
  return count < 2 ? 0 : std::min(count, kMostThreads);
}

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
      threads_(PartThreads()),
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
  const std::uint64_t inPartsAfter = InPartsAfter(fd);
  ssize_t got = ReadAtLeast(fd, block_.data(), block_.size(), kMarkLength);
  if (got < 0) return Unreadable(name, errno);
  std::string_view bytes(block_.data(), static_cast<std::size_t>(got));
  std::uint64_t read = 0;
  for (bool atStart = true; !bytes.empty(); atStart = false) {
    if (const TextFault fault = FindTextFault(bytes, atStart);
        fault != TextFault::kNone)
      return NotText(name, fault);
    if (!Feed(bytes)) return Stop();
    read += bytes.size();
    if (read >= inPartsAfter) return ReadInParts(fd, name);
    got = ReadSome(fd, block_.data(), block_.size());
    if (got < 0) return Unreadable(name, errno);
    bytes = {block_.data(), static_cast<std::size_t>(got)};
  }
  return InputEnd::kDone;
}

// A long regular file goes in parts after its first block; a pipe or the
// like once it has proved long; never with a single core.
std::uint64_t StreamConversion::InPartsAfter(int fd) const {
  struct stat info;
  if (threads_ == 0 || ::fstat(fd, &info) != 0) return kNever;
  if (!S_ISREG(info.st_mode)) return kInPartsFrom;
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  return at >= 0 &&
                 static_cast<std::uint64_t>(info.st_size - at) >= kInPartsFrom
             ? 0
             : kNever;
}

// The rest of the input is converted in parts on threads, to its end.
InputEnd StreamConversion::ReadInParts(int fd, const std::string& name) {
  if (!Flush()) return Stop();
  struct stat info;
  // Where the pipe cannot grow, it is read as it is.
  if (::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode))
    ::fcntl(fd, F_SETPIPE_SZ, kPipeSize);
  // The bytes are read in order, and each read is looked at for NUL bytes.
  bool nul = false;
  const ReadOn read = [fd, &nul](char* buffer, std::size_t size) {
    const ssize_t got = ReadSome(fd, buffer, size);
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
  switch (ConvertInParts(converter_, read, write, threads_, kPart)) {
    case PartsEnd::kDone:
      return InputEnd::kDone;
    case PartsEnd::kReadError:
      return nul ? NotText(name, TextFault::kNulByte) : Unreadable(name, errno);
    case PartsEnd::kWriteError:
      break;
  }
  return Stop();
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
