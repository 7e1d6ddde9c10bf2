/*
 * Measures an HTML page in one pass that cuts it into tags, the text runs between them and the
 * content of raw elements. Each tag closes the run before it and moves the start of the next one
 * past itself. The tallies then become shares, means and rates per 1000 bytes, and the run lengths
 * become percentiles.
 */
#include <algorithm>

#include "figures.h"

Figures PageFigures(std::string_view page) {
  double tags = 0, tag_bytes = 0, attributes = 0, entities = 0, comments = 0,
         raw_bytes = 0;
  std::vector<std::size_t> text_runs;
  std::size_t text_start = 0;
  // A run counts with its surrounding blanks, but not when it is nothing else, as between "</li>"
  // and "<li>" on separate lines.
  const auto text_ends = [&](std::size_t at) {
    const std::string_view run = page.substr(text_start, at - text_start);
    if (run.find_first_not_of(" \t\r\n") != run.npos)
      text_runs.push_back(run.size());
  };
  for (std::size_t at = 0; at < page.size();) {
    if (page[at] == '&') {
      const std::size_t end = page.find_first_not_of(
          "#0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
          at + 1);
      if (end != page.npos && end > at + 1 && page[end] == ';') ++entities;
      ++at;
      continue;
    }
    // A '<' before anything else, as in "a < b", stays part of the text run.
    if (page[at] != '<' || at + 1 == page.size() ||
        !(IsAsciiLetter(page[at + 1]) || page[at + 1] == '/' ||
          page[at + 1] == '!')) {
      ++at;
      continue;
    }
    text_ends(at);
    std::size_t end;
    if (page.substr(at, 4) == "<!--") {
      ++comments;
      // An unclosed comment runs to the page's end. The four bytes just matched keep size() - 3
      // from wrapping.
      end = std::min(page.find("-->", at + 4), page.size() - 3) + 3;
    } else {
      char quote = 0;
      end = at + 1;
      // A '>' inside a quoted value does not end the tag.
      for (; end < page.size() && (quote != 0 || page[end] != '>'); ++end)
        if (quote != 0 ? page[end] == quote
                       : page[end] == '"' || page[end] == '\'')
          quote = quote != 0 ? 0 : page[end];
      end = std::min(end + 1, page.size());
    }
    const std::string_view tag = page.substr(at, end - at);
    ++tags;
    tag_bytes += tag.size();
    std::string name;
    std::size_t i = 1;
    // Setting 0x20 lowers letters and leaves digits alone. A closing tag stops at its '/' with an
    // empty name.
    for (; i < tag.size() &&
           (IsAsciiLetter(tag[i]) || (tag[i] >= '0' && tag[i] <= '9'));
         ++i)
      name += static_cast<char>(tag[i] | 0x20);
    // An attribute is a name after the element's, outside quotes.
    char quote = 0;
    bool in_name = false;
    for (; i + 1 < tag.size(); ++i) {
      const char c = tag[i];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else {
        const bool name_byte = !IsBlank(c) && c != '\n' && c != '=' && c != '/';
        // In <a href="x" id=b> the h and the i follow a blank and count, while the b follows '='
        // and does not: two attributes.
        if (name_byte && !in_name &&
            (IsBlank(tag[i - 1]) || tag[i - 1] == '\n'))
          ++attributes;
        in_name = name_byte;
      }
    }
    at = end;
    if (IsRaw(name)) {
      // Markup inside a raw element is skipped, not counted; its closing tag is met on the next
      // round.
      const std::size_t close =
          std::min(page.find("</" + name, at), page.size());
      raw_bytes += close - at;
      at = close;
    }
    text_start = at;
  }
  // The text after the last tag has no tag to close it.
  text_ends(page.size());
  const double kb = page.size() / 1000.0;
  Figures f = {
      {"bytes", static_cast<double>(page.size())},
      {"bytes in tags, %", 100 * tag_bytes / page.size()},
      {"tags per KB", tags / kb},
      {"  their mean bytes", tag_bytes / tags},
      {"attributes per KB", attributes / kb},
      {"entities per KB", entities / kb},
      {"comments per KB", comments / kb},
      {"bytes in pre, code, script and the like, %",
       100 * raw_bytes / page.size()},
      {"line feeds per KB", std::count(page.begin(), page.end(), '\n') / kb},
      {"text runs between tags per KB", text_runs.size() / kb},
  };
  for (const int percent : {10, 25, 50, 75, 90, 99})
    f.emplace_back("  their bytes, percentile " + std::to_string(percent),
                   Quantile(text_runs, percent / 100.0));
  return f;
}
