#include "conversion.h"

namespace lumvik {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::string_view Trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

void JoinStep(std::string& joined, std::string_view line) {
  const std::string_view piece = Trim(line);
  // Trimmed in place, so that a step costs the line, not the whole join.
  std::size_t lead = 0;
  while (lead < joined.size() && IsBlank(joined[lead])) ++lead;
  joined.erase(0, lead);
  if (piece.empty()) {
    while (!joined.empty() && IsBlank(joined.back())) joined.pop_back();
    return;
  }
  // Blanks at the end of joined stand inside the result.
  if (!joined.empty()) joined += ' ';
  joined += piece;
}

Lines SplitLines(std::string_view text) {
  Lines lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace lumvik
