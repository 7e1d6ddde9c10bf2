#include "conversion_properties.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "conversion.h"
#include "conversion_reference.h"

namespace lumvik::testing {

namespace {

constexpr std::string_view kEntity = "&nbsp;";
// Two bytes before a line feed and two after it make a cut.
constexpr std::size_t kLeastPart = 5;

// True when result is joined with some of its text spaces written as the
// entity, and its markup as it was.
bool OnlySpacesReplaced(const std::vector<Piece>& joined,
                        std::string_view result) {
  std::size_t at = 0;
  for (const Piece& piece : joined) {
    if (result.substr(at, piece.bytes.size()) == piece.bytes) {
      at += piece.bytes.size();
    } else if (!piece.markup && piece.bytes == " " &&
               result.substr(at, kEntity.size()) == kEntity) {
      at += kEntity.size();
    } else {
      return false;
    }
  }
  return at == result.size();
}

std::string Bytes(const std::vector<Piece>& pieces) {
  std::string bytes;
  for (const Piece& piece : pieces) bytes += piece.bytes;
  return bytes;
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
// so that short texts are cut too, on two threads.
std::string InParts(std::string_view text, const Options& options,
                    std::size_t split, std::size_t partSize) {
  split = std::min(split, text.size());
  auto converter = std::make_unique<Converter>(options);
  std::string out;
  converter->Feed(text.substr(0, split), out);
  const std::string_view rest = text.substr(split);
  const auto read = [rest](char* buffer, std::size_t size,
                           std::uint64_t offset) -> std::int64_t {
    if (offset >= rest.size()) return 0;
    const std::string_view bytes = rest.substr(offset, size);
    std::memcpy(buffer, bytes.data(), bytes.size());
    return static_cast<std::int64_t>(bytes.size());
  };
  const auto write = [&out](std::string_view bytes) {
    out += bytes;
    return true;
  };
  ConvertInParts(converter, rest.size(), read, write, 2, partSize);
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
  if (options.lineBreaks == LineBreaks::kKeep) return {};
  const std::vector<Piece> joined = ReferenceJoin(text, options.markup);
  if (!OnlySpacesReplaced(joined, result))
    return "something other than a space of the text was replaced";
  // An element whose end tag never comes takes the line break in. Ask the
  // result itself: a tie after '=' can close a tag that had none.
  const std::string line = result + "\r\n";
  const bool openAtEnd = ReferencePieces(line, options.markup).back().markup;
  if (!openAtEnd && ConvertText(line, options) != result)
    return "the result read back as a line changed";
  if (!options.markup && Bytes(joined).find('&') == std::string::npos) {
    std::string spaces = result;
    for (std::size_t at; (at = spaces.find(kEntity)) != spaces.npos;)
      spaces.replace(at, kEntity.size(), " ");
    if (spaces != Bytes(joined))
      return "the entities do not stand exactly for spaces";
  }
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
