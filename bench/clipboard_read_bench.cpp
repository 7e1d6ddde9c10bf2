// Reading a big clipboard text that xclip owns (an INCR transfer): the X11
// reader beside Qt's own clipboard, in time and in peak memory growth per
// byte of text. Needs an X server:
//   tests/with_xvfb.sh build/clipboard_read_bench
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

#include "prose.h"
#include "qt_platform_clipboard.h"
#include "x11/xcb_platform_clipboard.h"

namespace {

constexpr int kSizes[] = {1'000'000, 10'000'000, 20'000'000, 100'000'000};

// The number of one line of /proc/self/status, field being its label with the colon: "VmRSS:
// 5120 kB" gives 5120. An unreadable file or a missing field gives 0.
qint64 StatusKb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (QByteArray line = status.readLine(); !line.isEmpty();
       line = status.readLine()) {
    if (line.startsWith(field))
      return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
  }
  return 0;
}

// Starts a new peak at the present size.
void ResetPeak() {
  // Without this VmHWM would keep the highest peak since the process began, and a small text would
  // be charged for a bigger one read earlier.
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

std::optional<ClipboardSnapshot> ReadOnce(PlatformClipboard& clipboard) {
  std::optional<ClipboardSnapshot> got;
  // Connected before read(), so that a result delivered from within that call is caught too.
  QMetaObject::Connection done = QObject::connect(
      &clipboard, &PlatformClipboard::finished,
      [&got](const ClipboardSnapshot& snapshot) { got = snapshot; });
  clipboard.read();
  QElapsedTimer waited;
  waited.start();
  // No event loop runs during a benchmark, so events are processed here until the result comes or
  // a minute has passed; then the optional stays empty.
  while (!got && waited.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  // The handler refers to the local got, so it must not outlive this call.
  QObject::disconnect(done);
  return got;
}

void Read(benchmark::State& state,
          const std::function<std::unique_ptr<PlatformClipboard>()>& make) {
  const std::string prose = Prose(static_cast<std::size_t>(state.range(0)));
  const QByteArray text(prose.data(), static_cast<qsizetype>(prose.size()));
  QProcess xclip;
  // With -quiet xclip stays in the foreground, so the process killed at the end is the one that
  // owns the clipboard.
  xclip.start(QStringLiteral("xclip"),
              {"-quiet", "-selection", "clipboard", "-i"});
  xclip.write(text);
  // QProcess only buffers what is written; waiting pushes it out, and the loop gives up once
  // nothing moves for five seconds.
  while (xclip.bytesToWrite() > 0 && xclip.waitForBytesWritten(5000)) {
  }
  // xclip reads its input to the end before it takes the clipboard, so nothing could be read
  // without this.
  xclip.closeWriteChannel();
  const std::unique_ptr<PlatformClipboard> clipboard = make();
  if (!clipboard) {
    state.SkipWithError("no X server with XFixes");
    return;
  }
  // Until xclip owns the clipboard, reads find nothing.
  std::optional<ClipboardSnapshot> snapshot;
  for (int attempt = 0; attempt < 100; ++attempt) {
    snapshot = ReadOnce(*clipboard);
    // The size is enough to tell that xclip's text has arrived; the contents are compared after
    // each measured read.
    if (snapshot && snapshot->text && snapshot->text->size() == text.size())
      break;
    // Leaves the snapshot empty after a failed attempt, which is what the check after the loop
    // goes by.
    snapshot.reset();
    QThread::msleep(100);
  }
  if (!snapshot) {
    state.SkipWithError("the text never came whole");
    return;
  }
  // The trial copy is let go before the first baseline is taken.
  snapshot.reset();
  qint64 peakGrowthKb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeak();
    const qint64 before = StatusKb("VmRSS:");
    state.ResumeTiming();
    snapshot = ReadOnce(*clipboard);
    state.PauseTiming();
    // Read while the snapshot is still held and before the comparison; the largest growth of the
    // iterations is kept.
    peakGrowthKb = std::max(peakGrowthKb, StatusKb("VmHWM:") - before);
    if (!snapshot || snapshot->text != text)
      state.SkipWithError("the text read differs");
    snapshot.reset();
    state.ResumeTiming();
  }
  xclip.kill();
  xclip.waitForFinished();
  state.SetBytesProcessed(state.iterations() * state.range(0));
  // The kernel counts in units of 1024 bytes: a growth of 19532 kB over a text of 10,000,000 bytes
  // gives about 2.
  state.counters["peak_growth_per_byte"] = static_cast<double>(peakGrowthKb) *
                                           1024 /
                                           static_cast<double>(text.size());
}

void XcbReader(benchmark::State& state) {
  Read(state, [] {
    DisplaySession session;
    session.qtPlatform = QGuiApplication::platformName();
    session.xDisplay = qgetenv("DISPLAY");
    return XcbPlatformClipboard::Create(session);
  });
}

void QtClipboard(benchmark::State& state) {
  Read(state, [] { return std::make_unique<QtPlatformClipboard>(); });
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  for (const int size : kSizes) benchmark->Arg(size);
  // A fixed count keeps the library from choosing its own number of repetitions for the slow
  // reads.
  benchmark->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace

BENCHMARK(XcbReader)->Apply(Sizes);
BENCHMARK(QtClipboard)->Apply(Sizes);

int main(int argc, char** argv) {
  // Set before the application is made, so that Qt's clipboard also goes through X, where xclip
  // offers its text.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
