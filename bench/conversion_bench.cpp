// The conversion on real prose (fortunes-pl when installed, its label says),
// on the generated prose that stands in for it otherwise, and on a page,
// beside a plain copy of the same bytes, which no conversion can beat;
// compare their bytes_per_second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <string_view>

#include "conversion.h"
#include "help_pages.h"
#include "html_page.h"
#include "prose.h"
#include "synthetic_prose.h"

namespace {

void ConvertWhole(benchmark::State& state, const std::string& text,
                  const lumvik::Options& options = {}) {
  for (auto _ : state) {
    const std::string result = lumvik::ConvertText(text, options);
    benchmark::DoNotOptimize(result.data());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
  state.SetComplexityN(state.range(0));
}

void Convert(benchmark::State& state) {
  state.SetLabel(std::string(ProseSource()));
  ConvertWhole(state, Prose(state.range(0)));
}

// Within 10% of Convert on fortunes-pl, or the generated text no longer
// stands for it.
void ConvertSynthetic(benchmark::State& state) {
  ConvertWhole(state, SyntheticProse(state.range(0)));
}

// The page as the filter converts it, its lines joined.
void ConvertHtml(benchmark::State& state) {
  ConvertWhole(state, HtmlPage(state.range(0)));
}

// The window's HTML flavour: the page with its lines kept.
void ConvertHtmlFlavour(benchmark::State& state) {
  ConvertWhole(state, HtmlPage(state.range(0)),
               {.markup = true, .lineBreaks = lumvik::LineBreaks::kKeep});
}

// Real markup as the window's HTML flavour, and the text of the same
// passages as its plain text: per byte, the one against the other.
void ConvertHelpPagesFlavour(benchmark::State& state) {
  const std::string pages = HelpPages(state.range(0));
  if (pages.empty()) return state.SkipWithError("no help pages installed");
  ConvertWhole(state, pages,
               {.markup = true, .lineBreaks = lumvik::LineBreaks::kKeep});
}

void ConvertHelpPagesText(benchmark::State& state) {
  const std::string text = TextOf(HelpPages(state.range(0)));
  if (text.empty()) return state.SkipWithError("no help pages installed");
  ConvertWhole(state, text);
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

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(4)->Range(1 << 10, 16 << 20)->Complexity();
}

}  // namespace

BENCHMARK(Convert)->Apply(Sizes);
BENCHMARK(ConvertSynthetic)->Apply(Sizes);
BENCHMARK(ConvertHtml)->Apply(Sizes);
BENCHMARK(ConvertHtmlFlavour)->Apply(Sizes);
BENCHMARK(ConvertHelpPagesFlavour)->Apply(Sizes);
BENCHMARK(ConvertHelpPagesText)->Apply(Sizes);
BENCHMARK(ConvertInBlocks)->Apply(Sizes);
BENCHMARK(PlainCopy)->Apply(Sizes);

BENCHMARK_MAIN();
