#include "conversion.h"
#include "detail/spaces.h"
#include "detail/utf8.h"

namespace lumvik {

namespace {

constexpr std::string_view kEntity = "&nbsp;";

bool IsOneCharacterWord(std::string_view text, std::size_t wordStart,
                        std::size_t space) {
  const std::size_t length = space - wordStart;
  return length == 1 ||
         (length <= 4 &&
          detail::IsOneCharacter(text.substr(wordStart, length)));
}

}  // namespace

std::string InsertHardSpaces(std::string_view text) {
  std::string result;
  result.reserve(text.size() + text.size() / 4);
  // Every decision reads the input, never an entity already written, so one
  // pass from the start gives the same result as any other order.
  std::size_t wordStart = 0;
  std::size_t copied = 0;
  detail::ForEachSpace(text, [&](std::size_t space) {
    if (IsOneCharacterWord(text, wordStart, space)) {
      result.append(text, copied, space - copied);
      result.append(kEntity);
      copied = space + 1;
    }
    wordStart = space + 1;
  });
  result.append(text, copied);
  return result;
}

std::string ConvertText(const Lines& lines) {
  const std::string joined = JoinLines(lines);
  const std::string_view text = Trim(joined);
  if (text.empty()) return {};
  return InsertHardSpaces(text);
}

}  // namespace lumvik
