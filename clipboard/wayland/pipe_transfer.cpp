#include "pipe_transfer.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

namespace {

// The most read at once, and the least room kept free for the next read.
constexpr qsizetype kPiece = 64 * 1024;

void MakeNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// A reader that has gone raises SIGPIPE, which ends the program unless it
// is blocked: it is blocked for this thread around the write, and one that
// the write raised is taken before the mask is restored.
ssize_t WriteWithoutSigpipe(int fd, const char* data, std::size_t size) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t old_mask;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  const ssize_t written = write(fd, data, size);
  const int write_error = errno;
  if (written < 0 && write_error == EPIPE && !already_pending) {
    const timespec none = {0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  errno = write_error;
  return written;
}

}  // namespace

PipeReader::PipeReader(int fd, qsizetype limit) : fd_(fd), limit_(limit) {
  MakeNonBlocking(fd_);
}

PipeReader::~PipeReader() { close(fd_); }

PipeStep PipeReader::ReadAvailable(bool* made_progress) {
  *made_progress = false;
  for (;;) {
    // Read straight into the array, growing it as appends would.
    if (data_.capacity() - data_.size() < kPiece)
      data_.reserve(
          std::min(std::max(2 * data_.capacity(), data_.size() + kPiece),
                   limit_ + kPiece));
    const qsizetype before = data_.size();
    const qsizetype room = std::min(data_.capacity() - before, kPiece * 16);
    data_.resize(before + room);
    const ssize_t got = read(fd_, data_.data() + before, room);
    data_.resize(before + std::max<ssize_t>(got, 0));
    if (got == 0) {
      *made_progress = true;
      return PipeStep::kDone;
    }
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN ? PipeStep::kWaiting : PipeStep::kFailed;
    }
    *made_progress = true;
    if (data_.size() > limit_) {
      data_.clear();
      data_.squeeze();
      return PipeStep::kTooLarge;
    }
  }
}

PipeWriter::PipeWriter(int fd, QByteArray data)
    : fd_(fd), data_(std::move(data)) {
  MakeNonBlocking(fd_);
}

PipeWriter::PipeWriter(PipeWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      data_(std::move(other.data_)),
      written_(other.written_) {}

PipeWriter& PipeWriter::operator=(PipeWriter&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    data_ = std::move(other.data_);
    written_ = other.written_;
  }
  return *this;
}

PipeWriter::~PipeWriter() {
  if (fd_ >= 0) close(fd_);
}

PipeStep PipeWriter::WriteAvailable(bool* made_progress) {
  *made_progress = false;
  while (written_ < data_.size()) {
    const ssize_t sent =
        WriteWithoutSigpipe(fd_, data_.constData() + written_,
                            static_cast<std::size_t>(data_.size() - written_));
    if (sent < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN ? PipeStep::kWaiting : PipeStep::kFailed;
    }
    written_ += sent;
    *made_progress = true;
  }
  return PipeStep::kDone;
}
