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

template <std::size_t kSize>
std::discrete_distribution<std::size_t> Weights(
    const std::array<double, kSize>& weights) {
  return {weights.begin(), weights.end()};
}

// The value at a percent of a distribution measured at percentiles going
// up: between two of them on a straight line, beyond them the outermost.
template <std::size_t kSize>
double AtPercent(const std::array<double, kSize>& percentiles,
                 const std::array<double, kSize>& values, double percent) {
  const std::size_t above = static_cast<std::size_t>(
      std::find_if(percentiles.begin(), percentiles.end(),
                   [&](double at) { return at >= percent; }) -
      percentiles.begin());
  if (above == 0) return values.front();
  if (above == kSize) return values.back();
  const std::size_t below = above - 1;
  return values[below] + (values[above] - values[below]) *
                             (percent - percentiles[below]) /
                             (percentiles[above] - percentiles[below]);
}
