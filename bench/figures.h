#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What bench/text_statistics measures: named figures, in the order shown.
using Figures = std::vector<std::pair<std::string, double>>;

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsAsciiLetter(char c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

inline bool IsOneOf(std::string_view character,
                    std::initializer_list<std::string_view> set) {
  return std::find(set.begin(), set.end(), character) != set.end();
}

// The elements whose content a browser shows as it stands.
inline bool IsRaw(std::string_view name) {
  return IsOneOf(name,
                 {"pre", "code", "kbd", "samp", "script", "style", "textarea"});
}

// The value below which the given share of the values lie.
inline double Quantile(std::vector<std::size_t> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1,
                         static_cast<std::size_t>(share * values.size()))];
}

// A page's markup: tags, attributes, entities, raw elements, text runs.
Figures PageFigures(std::string_view page);

// Prints bench/fortunes_figures.h from the columns of the fortunes-pl files:
// the whole first, then each kind of file under its name.
void PrintFiguresHeader(const std::vector<std::string>& names,
                        const std::vector<Figures>& columns);
