// The window's cycle in the process, on Qt's offscreen platform, whose
// clipboard lives in the process: a copy of 10 KB, 1 MB or 10 MB until its
// conversion is on the clipboard, beside the conversion alone on the same
// text; and one idle tick with a converted 100 MB text on the clipboard,
// which the window put there itself.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QToolButton>
#include <memory>
#include <string>

#include "conversion.h"
#include "prose.h"
#include "qt_platform_clipboard.h"
#include "unit1.h"

namespace {

constexpr int kSizes[] = {10'000, 1'000'000, 10'000'000};

QMimeData* TextData(const std::string& text) {
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/plain"), bytes);
  data->setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
  return data;
}

void SwitchOn(TForm1& form) {
  form.show();
  form.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
}

// Copies the text and runs the cycle until the window has replaced it.
void CopyAndConvert(TForm1& form, const std::string& text) {
  QPointer<QMimeData> copied = TextData(text);
  QGuiApplication::clipboard()->setMimeData(copied);
  form.Timer1Timer(nullptr);
  while (copied) QCoreApplication::processEvents();
}

void CopyToConverted(benchmark::State& state) {
  const std::string text = Prose(state.range(0));
  TForm1 form(std::make_unique<QtPlatformClipboard>());
  SwitchOn(form);
  for (auto _ : state) CopyAndConvert(form, text);
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void ConvertAlone(benchmark::State& state) {
  const std::string text = Prose(state.range(0));
  for (auto _ : state) {
    const std::string result = lumvik::ConvertText(text);
    benchmark::DoNotOptimize(result.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

// A tick's cost while on, once the big text is converted; a tick comes
// about once a second, so its milliseconds per tick are also about its
// thousandths of a core.
void IdleTick(benchmark::State& state) {
  TForm1 form(std::make_unique<QtPlatformClipboard>());
  SwitchOn(form);
  CopyAndConvert(form, Prose(100'000'000));
  for (auto _ : state) {
    form.Timer1Timer(nullptr);
    QCoreApplication::processEvents();
  }
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  for (const int size : kSizes) benchmark->Arg(size);
  benchmark->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

}  // namespace

BENCHMARK(CopyToConverted)->Apply(Sizes);
BENCHMARK(ConvertAlone)->Apply(Sizes);
BENCHMARK(IdleTick)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
