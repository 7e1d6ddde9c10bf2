#include "conversion_properties.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "conversion.h"
#include "conversion_reference.h"

namespace lumvik::testing {

namespace {

constexpr std::string_view kEntity = "&nbsp;";
// Two bytes before a line feed and two after it make a cut.
constexpr std::size_t kLeastPart = 5;

// How the result lines up with the pieces read from the text: each piece as
// it was, but a gap, which may also be written as the entity or left out.
// Gives for each piece whether it was changed; nothing when the result does
// not line up so.
std::optional<std::vector<bool>> Alignment(const std::vector<Piece>& pieces,
                                           std::string_view result) {
  std::vector<bool> changed(pieces.size(), false);
  // The places (piece, byte of result) known not to lead to the end.
  std::set<std::pair<std::size_t, std::size_t>> deadEnds;
  const auto align = [&](const auto& self, std::size_t piece,
                         std::size_t at) -> bool {
    if (piece == pieces.size()) return at == result.size();
    if (deadEnds.contains({piece, at})) return false;
    const std::string& bytes = pieces[piece].bytes;
    const bool gap = pieces[piece].kind == Piece::Kind::kGap;
    if (result.substr(at, bytes.size()) == bytes &&
        self(self, piece + 1, at + bytes.size())) {
      changed[piece] = false;
      return true;
    }
    if (gap && result.substr(at, kEntity.size()) == kEntity &&
        self(self, piece + 1, at + kEntity.size())) {
      changed[piece] = true;
      return true;
    }
    if (gap && self(self, piece + 1, at)) {
      changed[piece] = true;
      return true;
    }
    deadEnds.insert({piece, at});
    return false;
  };
  if (!align(align, 0, 0)) return std::nullopt;
  return changed;
}

// True when a changed gap has no word between it and the start or end of
// its run of text: a tie across block markup, or to nothing.
bool TiedAtRunEdge(const std::vector<Piece>& pieces,
                   const std::vector<bool>& changed) {
  const auto wordOrEdge = [&](std::size_t i) {
    const Piece::Kind kind = pieces[i].kind;
    return kind == Piece::Kind::kCharacter || kind == Piece::Kind::kWordMarkup
               ? 1
           : kind == Piece::Kind::kBlockMarkup || kind == Piece::Kind::kKept
               ? -1
               : 0;
  };
  for (std::size_t gap = 0; gap < pieces.size(); ++gap) {
    if (!changed[gap]) continue;
    int before = -1;
    for (std::size_t i = gap; i > 0 && before == -1; --i)
      if (const int found = wordOrEdge(i - 1); found != 0) before = found;
    int after = -1;
    for (std::size_t i = gap + 1; i < pieces.size(); ++i)
      if (const int found = wordOrEdge(i); found != 0) {
        after = found;
        break;
      }
    if (before != 1 || after != 1) return true;
  }
  return false;
}

std::string InBlocks(std::string_view text, const Options& options,
                     const std::vector<std::size_t>& splits) {
  Converter converter(options);
  std::string out;
  std::size_t from = 0;
  for (std::size_t split : splits) {
    split = std::min(std::max(split, from), text.size());
    converter.Feed(text.substr(from, split - from), out);
    from = split;
  }
  converter.Feed(text.substr(from), out);
  converter.Finish(out);
  return out;
}

// The text up to split fed in order, the rest in parts of partSize bytes,
// so that short texts are cut too, on two threads. The rest comes as from a
// pipe, a few bytes at a time, so that a part is read in many pieces.
std::string InParts(std::string_view text, const Options& options,
                    std::size_t split, std::size_t partSize) {
  split = std::min(split, text.size());
  auto converter = std::make_unique<Converter>(options);
  std::string out;
  converter->Feed(text.substr(0, split), out);
  std::string_view rest = text.substr(split);
  std::size_t reads = 0;
  const auto read = [&rest, &reads](char* buffer,
                                    std::size_t size) -> std::int64_t {
    const std::string_view bytes =
        rest.substr(0, std::min(size, 1 + reads++ % 7));
    std::memcpy(buffer, bytes.data(), bytes.size());
    rest.remove_prefix(bytes.size());
    return static_cast<std::int64_t>(bytes.size());
  };
  const auto write = [&out](std::string_view bytes) {
    out += bytes;
    return true;
  };
  ConvertInParts(converter, read, write, 2, partSize);
  converter->Finish(out);
  return out;
}

std::string Broken(std::string_view text, const Options& options,
                   const std::vector<std::size_t>& splits) {
  const std::string result = ConvertText(text, options);
  if (result != ReferenceConvert(text, options))
    return "the result differs from the rules read straight";
  if (InBlocks(text, options, splits) != result)
    return "the conversion in blocks differs from the whole";
  // Parts of the least size that holds a cut: nearly every place where a
  // part may start is tried.
  if (InParts(text, options, splits.empty() ? 0 : splits.front(), kLeastPart) !=
      result)
    return "the conversion in parts on threads differs from the whole";
  if (ConvertText(result, options) != result)
    return "a second conversion changed the result";
  const std::vector<Piece> pieces = ReferenceJoin(text, options);
  const std::optional<std::vector<bool>> changed = Alignment(pieces, result);
  if (!changed) return "something other than a gap of the text was replaced";
  if (TiedAtRunEdge(pieces, *changed))
    return "a gap was tied with no word on one side in its run of text";
  if (options.lineBreaks == LineBreaks::kKeep) return {};
  // An element whose end tag never comes takes the line break in. Ask the
  // result itself: a tie after '=' can close a tag that had none.
  const std::string line = result + "\r\n";
  if (!ReferenceEndsInElement(line, options.markup) &&
      ConvertText(line, options) != result)
    return "the result read back as a line changed";
  return {};
}

// The first property that check breaks with any of the options.
template <class Check>
std::string BrokenWithAnyOptions(const Check& check) {
  for (const bool markup : {true, false}) {
    for (const LineBreaks lineBreaks : {LineBreaks::kJoin, LineBreaks::kKeep}) {
      std::string broken = check({.markup = markup, .lineBreaks = lineBreaks});
      if (broken.empty()) continue;
      const std::string_view how[2][2] = {
          {"as plain text", "as plain text, lines kept"},
          {"with markup", "with markup, lines kept"}};
      return broken + " (" +
             std::string(how[markup][lineBreaks == LineBreaks::kKeep]) + ")";
    }
  }
  return {};
}

}  // namespace

std::string BrokenProperty(std::string_view text,
                           const std::vector<std::size_t>& splits) {
  return BrokenWithAnyOptions(
      [&](const Options& options) { return Broken(text, options, splits); });
}

std::string BrokenInBlocks(std::string_view text,
                           const std::vector<std::size_t>& splits) {
  return BrokenWithAnyOptions([&](const Options& options) -> std::string {
    if (InBlocks(text, options, splits) != ConvertText(text, options))
      return "the conversion in blocks differs from the whole";
    return {};
  });
}

}  // namespace lumvik::testing
