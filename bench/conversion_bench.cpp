// ConvertText beside a plain copy of the same bytes, which no conversion can
// beat; compare their bytes_per_second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "conversion.h"

namespace {

// Polish-like prose in lines of about 70 bytes: about one word in ten has
// one letter, as in ordinary Polish text.
std::string Prose(std::size_t size) {
  static constexpr std::string_view kShort[] = {"w", "z", "i", "a", "o", "u"};
  static constexpr std::string_view kLong[] = {
      "że",       "się",      "nie",      "jest",         "kot",    "pies",
      "domu",     "drugiej",  "strony",   "może",         "który",  "łąka",
      "źródło",   "około",    "gotowe",   "zaznacz",      "tekst",  "edytorze",
      "dowolnym", "fragment", "skopiuj",  "poczekaj",     "sekund", "wklej",
      "miejsce",  "starego",  "Będąc",    "<b>ważne</b>", "2016",   "—",
      "przecież", "jeszcze",  "wszystko", "rzeczywiście", "gdy",    "ponieważ"};
  std::mt19937 random(7);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<std::size_t> pickShort(0,
                                                       std::size(kShort) - 1);
  std::uniform_int_distribution<std::size_t> pickLong(0, std::size(kLong) - 1);
  std::string text;
  std::size_t lineStart = 0;
  while (text.size() < size) {
    text += percent(random) < 10 ? kShort[pickShort(random)]
                                 : kLong[pickLong(random)];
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
BENCHMARK(SplitLines)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 16 << 20)
    ->Complexity();
BENCHMARK(PlainCopy)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 16 << 20)
    ->Complexity();

BENCHMARK_MAIN();
