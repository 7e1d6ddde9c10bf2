#include "conversion_properties.h"

#include "conversion.h"
#include "detail/utf8.h"

namespace lumvik::testing {

namespace {

constexpr std::string_view kEntity = "&nbsp;";

// True when result is joined with some of its spaces written as the entity.
bool OnlySpacesReplaced(std::string_view joined, std::string_view result) {
  std::size_t at = 0;
  for (const char c : joined) {
    if (at < result.size() && result[at] == c) {
      ++at;
    } else if (c == ' ' && result.substr(at, kEntity.size()) == kEntity) {
      at += kEntity.size();
    } else {
      return false;
    }
  }
  return at == result.size();
}

// The rule read straight, a byte at a time.
std::string PlainInsertHardSpaces(std::string_view text) {
  std::string result;
  std::size_t wordStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ') {
      result += text[i];
      continue;
    }
    const bool tied =
        detail::IsOneCharacter(text.substr(wordStart, i - wordStart));
    result += tied ? kEntity : " ";
    wordStart = i + 1;
  }
  return result;
}

std::string PlainJoin(const Lines& lines) {
  std::string joined;
  for (const std::string_view line : lines) {
    const std::string_view piece = Trim(line);
    if (piece.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += piece;
  }
  return joined;
}

std::string EntitiesAsSpaces(std::string_view text) {
  std::string plain;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(kEntity, from)) != text.npos;
       from = at + kEntity.size()) {
    plain.append(text, from, at - from);
    plain += ' ';
  }
  plain.append(text, from);
  return plain;
}

}  // namespace

std::string BrokenProperty(std::string_view text) {
  const Lines lines = SplitLines(text);
  const std::string joined = PlainJoin(lines);
  const std::string result = ConvertText(text, {.markup = false});
  std::string stepped;
  for (const std::string_view line : lines) JoinStep(stepped, line);
  if (stepped != joined) return "the join steps do not add up to the join";
  if (joined.find_first_of("\r\n") != joined.npos)
    return "the joined text holds a line break";
  if (Trim(joined) != joined) return "the joined text has a blank at an end";
  if (InsertHardSpaces(text) != PlainInsertHardSpaces(text))
    return "the text's spaces were not tied as the rule says";
  if (!OnlySpacesReplaced(joined, result))
    return "something other than a space was replaced";
  if (joined.find('&') == joined.npos && EntitiesAsSpaces(result) != joined)
    return "the entities do not stand exactly for spaces";
  if (ConvertText(result, {.markup = false}) != result)
    return "a second conversion changed the result";
  if (ConvertText(result + "\r\n", {.markup = false}) != result)
    return "the result read back as a line changed";
  return {};
}

}  // namespace lumvik::testing
