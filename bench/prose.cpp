/*
 * Repeats the fortune text, read once on first use, to the size asked, or falls back to generated
 * prose when it is empty.
 */
#include "prose.h"

#include "fortunes.h"
#include "synthetic_prose.h"
#include "text_files.h"

namespace {

const std::string& Fortunes() {
  static const std::string text = FortunesText();
  return text;
}

}  // namespace

std::string Prose(std::size_t size) {
  const std::string& fortunes = Fortunes();
  if (fortunes.empty()) return SyntheticProse(size);
  return RepeatedTo(fortunes, size);
}

std::string_view ProseSource() {
  return Fortunes().empty() ? "synthetic" : "fortunes-pl";
}
