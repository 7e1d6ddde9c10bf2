// ConvertText beside a plain copy of the same bytes, which no conversion can
// beat; compare their bytes_per_second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <string_view>

#include "conversion.h"
#include "prose.h"

namespace {

void Convert(benchmark::State& state) {
  const std::string text = Prose(state.range(0));
  for (auto _ : state) {
    const std::string result = lumvik::ConvertText(text);
    benchmark::DoNotOptimize(result.data());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
  state.SetComplexityN(state.range(0));
}

// A page dense with markup: tags, attributes, comments, style and pre.
void ConvertHtml(benchmark::State& state) {
  const std::string text = HtmlPage(state.range(0));
  for (auto _ : state) {
    const std::string result = lumvik::ConvertText(text);
    benchmark::DoNotOptimize(result.data());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
  state.SetComplexityN(state.range(0));
}

// The same conversion in blocks of 256 KiB, as the filter does it.
void ConvertInBlocks(benchmark::State& state) {
  const std::string text = Prose(state.range(0));
  const std::string_view all = text;
  for (auto _ : state) {
    lumvik::Converter converter;
    std::string out;
    for (std::size_t at = 0; at < all.size(); at += 1 << 18) {
      converter.Feed(all.substr(at, 1 << 18), out);
      benchmark::DoNotOptimize(out.data());
      out.clear();
    }
    converter.Finish(out);
    benchmark::DoNotOptimize(out.data());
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
BENCHMARK(ConvertHtml)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 16 << 20)
    ->Complexity();
BENCHMARK(ConvertInBlocks)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 16 << 20)
    ->Complexity();
BENCHMARK(PlainCopy)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 16 << 20)
    ->Complexity();

BENCHMARK_MAIN();
