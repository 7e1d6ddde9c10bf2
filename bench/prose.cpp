/*
 * Gives the benchmark's text from the fortunes or, without them, from the generator; the fortunes
 * are read once, at first use.
 */
#include "prose.h"

#include <algorithm>

#include "fortunes.h"
#include "synthetic_prose.h"

namespace {

const std::string& Fortunes() {
  static const std::string text = FortunesText();
  return text;
}

}  // namespace

std::string Prose(std::size_t size) {
  const std::string& fortunes = Fortunes();
  if (fortunes.empty()) return SyntheticProse(size);
  std::string text;
  text.reserve(size);
  // The last copy is cut to fit.
  while (text.size() < size)
    text.append(fortunes, 0, std::min(fortunes.size(), size - text.size()));
  return text;
}

std::string_view ProseSource() {
  return Fortunes().empty() ? "synthetic" : "fortunes-pl";
}
