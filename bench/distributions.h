#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <random>
#include <string_view>
#include <utility>

// What the generated texts draw from: tables of measured figures.

// Picks a row of the table, each as often as its figure says.
template <std::size_t kSize>
std::discrete_distribution<std::size_t> Weights(
    const std::pair<std::string_view, double> (&table)[kSize]) {
  std::array<double, kSize> weights;
  std::transform(std::begin(table), std::end(table), weights.begin(),
                 [](const auto& row) { return row.second; });
  return {weights.begin(), weights.end()};
}

// The value at a percent of a distribution measured by percentiles, the
// rows going up: between two of them on a straight line, beyond them the
// outermost.
template <std::size_t kSize>
double AtPercent(
    const std::array<std::pair<double, double>, kSize>& percentiles,
    double percent) {
  const auto above =
      std::find_if(percentiles.begin(), percentiles.end(),
                   [&](const auto& row) { return row.first >= percent; });
  if (above == percentiles.begin()) return above->second;
  if (above == percentiles.end()) return percentiles.back().second;
  const auto below = above - 1;
  return below->second + (above->second - below->second) *
                             (percent - below->first) /
                             (above->first - below->first);
}
