#include "conversion.h"

namespace lumvik {

Converter::Converter(const Options& options) {
  state_.markup = options.markup;
  state_.keepLines = options.lineBreaks == LineBreaks::kKeep;
}

void Converter::Feed(std::string_view block, std::string&) {
  state_.text += block;
}

void Converter::Finish(std::string& out) {
  const Lines lines = SplitLines(state_.text);
  std::string joined;
  for (const std::string_view line : lines) JoinStep(joined, line);
  const std::string_view text = Trim(joined);
  if (!text.empty()) out += InsertHardSpaces(text);
}

std::string ConvertText(std::string_view text, const Options& options) {
  Converter converter(options);
  std::string out;
  converter.Feed(text, out);
  converter.Finish(out);
  return out;
}

}  // namespace lumvik
