// ConvertText beside a plain copy of the same bytes, which no conversion can
// beat; compare their bytes_per_second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "conversion.h"

namespace {

// Polish-like prose in lines of about 70 bytes, with many one-letter words.
std::string Prose(std::size_t size) {
  static constexpr std::string_view kWords[] = {
      "w",     "z",      "i",      "a",       "o",     "u",    "że",
      "kot",   "pies",   "domu",   "drugiej", "strony", "się", "może",
      "jest",  "który",  "łąka",   "źródło",  "2",      "-",   "<b>tekst</b>",
      "około", "gotowe", "zaznacz"};
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
  std::string text;
  std::size_t lineStart = 0;
  while (text.size() < size) {
    text += kWords[pick(random)];
    if (text.size() - lineStart > 70) {
      text += '\n';
      lineStart = text.size();
    } else {
      text += ' ';
    }
  }
  text.resize(size);
  return text;
}

void Convert(benchmark::State& state) {
  const std::string text = Prose(state.range(0));
  const lumvik::Lines lines = lumvik::SplitLines(text);
  for (auto _ : state) {
    const std::string result = lumvik::ConvertText(lines);
    benchmark::DoNotOptimize(result.data());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
  state.SetComplexityN(state.range(0));
}

void SplitLines(benchmark::State& state) {
  const std::string text = Prose(state.range(0));
  for (auto _ : state) {
    const lumvik::Lines lines = lumvik::SplitLines(text);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
  state.SetComplexityN(state.range(0));
}

void PlainCopy(benchmark::State& state) {
  const std::string text = Prose(state.range(0));
  for (auto _ : state) {
    std::string copy(text.size(), '\0');
    std::memcpy(copy.data(), text.data(), text.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(Convert)->RangeMultiplier(4)->Range(1 << 10, 16 << 20)->Complexity();
BENCHMARK(SplitLines)->RangeMultiplier(4)->Range(1 << 10, 16 << 20)->Complexity();
BENCHMARK(PlainCopy)->RangeMultiplier(4)->Range(1 << 10, 16 << 20)->Complexity();

BENCHMARK_MAIN();
