// Clipboard data through a pipe between two programs, a piece at a time for
// a caller that waits with poll(): neither end may stall the caller, so both
// ends are non-blocking and the caller keeps the time.
#pragma once

#include <QByteArray>

enum class PipeStep {
  // Nothing more can be done until the pipe is ready again.
  kWaiting,
  kDone,
  // The other end went away early, or the pipe failed.
  kFailed,
  // The reader was sent more than it takes.
  kTooLarge,
};

// Reads to end of file. Owns the descriptor.
class PipeReader {
 public:
  PipeReader(int fd, qsizetype limit);
  ~PipeReader();
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  int fd() const { return fd_; }
  // Reads what the pipe holds now. Made progress is set when any byte came
  // or the end was reached.
  PipeStep ReadAvailable(bool* made_progress);
  QByteArray Take() { return std::move(data_); }

 private:
  int fd_;
  qsizetype limit_;
  QByteArray data_;
};

// Writes all of the data, then closes. Owns the descriptor.
class PipeWriter {
 public:
  PipeWriter(int fd, QByteArray data);
  ~PipeWriter();
  PipeWriter(PipeWriter&& other) noexcept;
  PipeWriter& operator=(PipeWriter&& other) noexcept;
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;

  int fd() const { return fd_; }
  PipeStep WriteAvailable(bool* made_progress);

 private:
  int fd_;
  QByteArray data_;
  qsizetype written_ = 0;
};
