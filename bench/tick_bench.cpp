// One tick of the window end to end (paste, join, convert, copy) on
// clipboard texts of 10 KB, 1 MB and 10 MB, beside the conversion alone on
// the same text. Runs on Qt's offscreen platform, whose clipboard lives in
// the process.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalBlocker>
#include <QToolButton>
#include <memory>

#include "conversion.h"
#include "prose.h"
#include "unit1.h"

namespace {

constexpr int kSizes[] = {10'000, 1'000'000, 10'000'000};

void Tick(benchmark::State& state) {
  const QString text = QString::fromStdString(Prose(state.range(0)));
  TForm1 form;
  form.show();
  form.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (auto _ : state) {
    state.PauseTiming();
    {
      // A copy made elsewhere would be converted at once; here the tick
      // should find it.
      const QSignalBlocker quiet(clipboard);
      clipboard->setText(text);
    }
    state.ResumeTiming();
    form.Timer1Timer(nullptr);
  }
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

void Sizes(benchmark::internal::Benchmark* benchmark) {
  for (const int size : kSizes) benchmark->Arg(size);
  benchmark->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

}  // namespace

BENCHMARK(Tick)->Apply(Sizes);
BENCHMARK(ConvertAlone)->Apply(Sizes);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
