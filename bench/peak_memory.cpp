// The peak memory growth of the window while it converts a 100 MB clipboard
// text, against the text's size. Runs on Qt's offscreen platform, whose
// clipboard lives in the process: the copied text is made before the peak
// is reset, as it would be in the owner's process.
//   peak_memory [MEGABYTES]
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPointer>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "prose.h"
#include "qt_platform_clipboard.h"
#include "unit1.h"

namespace {

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + 7);
  return -1;
}

// Resets the peak resident size to the present one.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 100;
  TForm1 form(std::make_unique<QtPlatformClipboard>());
  form.show();
  form.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
  form.Timer1Timer(nullptr);
  QCoreApplication::processEvents();

  QClipboard* clipboard = QGuiApplication::clipboard();
  const std::string text = Prose(megabytes * 1'000'000);
  QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  QPointer<QMimeData> copied = new QMimeData;
  copied->setData(QStringLiteral("text/plain"), bytes);
  copied->setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
  bytes.clear();

  ResetPeak();
  const long before = StatusKb("VmRSS:");
  QElapsedTimer clock;
  clock.start();
  clipboard->setMimeData(copied);
  form.Timer1Timer(nullptr);
  while (copied && clock.elapsed() < 60'000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const long peak = StatusKb("VmHWM:");
  if (copied) {
    std::printf("the text was not converted within 60 s\n");
    return 1;
  }
  const double growth = (peak - before) / 1000.0;
  std::printf(
      "%ld MB text: converted in %lld ms, peak growth %.0f MB = %.2f x the "
      "text\n",
      megabytes, clock.elapsed(), growth, growth / megabytes);
  return 0;
}
