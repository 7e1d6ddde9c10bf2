// The clipboard's pipes between programs: whole transfers piece by piece,
// a size limit, and a reader that goes away without taking the program
// with it.
#include "wayland/pipe_transfer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

namespace {

// Runs PipeReader and PipeWriter against real pipes. The tests hand each end to one of the two,
// poll until it is ready and call it again while it answers kWaiting. A transfer ends when the
// write end is closed.
struct Pipe {
  Pipe() { EXPECT_EQ(pipe(ends), 0); }
  int ends[2];
};

QByteArray Pattern(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  // The pattern repeats only after 256 bytes and holds every byte value, NUL included, so lost or
  // shifted pieces show.
  for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
  return bytes;
}

PipeStep ReadToEnd(PipeReader& reader) {
  for (;;) {
    pollfd ready = {reader.fd(), POLLIN, 0};
    // Five seconds of silence end the loop with kWaiting, which fails the test instead of hanging
    // it.
    if (poll(&ready, 1, 5000) <= 0) return PipeStep::kWaiting;
    bool progress = false;
    const PipeStep step = reader.ReadAvailable(&progress);
    if (step != PipeStep::kWaiting) return step;
  }
}

TEST(PipeTransfer, ReaderTakesEverythingThatComesInPieces) {
  Pipe pipe;
  const QByteArray sent = Pattern(3 << 20);
  // 3 MiB do not fit into a pipe at once, so the writer needs its own thread while this one reads.
  std::thread writer([&] {
    PipeWriter out(pipe.ends[1], sent);
    for (;;) {
      pollfd ready = {out.fd(), POLLOUT, 0};
      poll(&ready, 1, 5000);
      bool progress = false;
      if (out.WriteAvailable(&progress) != PipeStep::kWaiting) return;
    }
  });
  PipeReader reader(pipe.ends[0], 4 << 20);
  EXPECT_EQ(ReadToEnd(reader), PipeStep::kDone);
  writer.join();
  EXPECT_TRUE(reader.Take() == sent);
}

TEST(PipeTransfer, ReaderRefusesMoreThanItsLimit) {
  Pipe pipe;
  std::thread writer([&] {
    PipeWriter out(pipe.ends[1], Pattern(200000));
    bool progress = false;
    while (out.WriteAvailable(&progress) == PipeStep::kWaiting) usleep(1000);
  });
  {
    PipeReader reader(pipe.ends[0], 100000);
    EXPECT_EQ(ReadToEnd(reader), PipeStep::kTooLarge);
    EXPECT_TRUE(reader.Take().isEmpty());
  }
  // The writer fails once the reader has closed its end.
  writer.join();
}

TEST(PipeTransfer, WriterToAReaderThatWentFailsAndTheProgramLives) {
  Pipe pipe;
  close(pipe.ends[0]);
  PipeWriter out(pipe.ends[1], "i&nbsp;kot");
  bool progress = true;
  EXPECT_EQ(out.WriteAvailable(&progress), PipeStep::kFailed);
  EXPECT_FALSE(progress);
  // Writing to a pipe without a reader raises SIGPIPE, which ends a program by default; it must
  // not be left waiting either.
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "SIGPIPE left pending";
}

TEST(PipeTransfer, WriterToAFullPipeWaitsUntilTheReaderTakesIt) {
  Pipe pipe;
  PipeWriter out(pipe.ends[1], Pattern(1 << 20));
  bool progress = false;
  EXPECT_EQ(out.WriteAvailable(&progress), PipeStep::kWaiting);
  EXPECT_TRUE(progress);
  PipeReader reader(pipe.ends[0], 2 << 20);
  PipeStep step = PipeStep::kWaiting;
  while (step == PipeStep::kWaiting) {
    reader.ReadAvailable(&progress);
    step = out.WriteAvailable(&progress);
  }
  EXPECT_EQ(step, PipeStep::kDone);
  // Replacing the writer closes its end. Without that the reader would wait for more and not reach
  // kDone.
  out = PipeWriter(-1, {});
  EXPECT_EQ(ReadToEnd(reader), PipeStep::kDone);
  EXPECT_TRUE(reader.Take() == Pattern(1 << 20));
}

}  // namespace
