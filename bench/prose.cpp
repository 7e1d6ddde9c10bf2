#include "prose.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <string_view>

std::string Prose(std::size_t size) {
  static constexpr std::string_view kShort[] = {"w", "z", "i", "a", "o", "u"};
  static constexpr std::string_view kLong[] = {
      "że",       "się",      "nie",      "jest",         "kot",    "pies",
      "domu",     "drugiej",  "strony",   "może",         "który",  "łąka",
      "źródło",   "około",    "gotowe",   "zaznacz",      "tekst",  "edytorze",
      "dowolnym", "fragment", "skopiuj",  "poczekaj",     "sekund", "wklej",
      "miejsce",  "starego",  "Będąc",    "<b>ważne</b>", "2016",   "—",
      "przecież", "jeszcze",  "wszystko", "rzeczywiście", "gdy",    "ponieważ"};
  std::mt19937 random(7);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<std::size_t> pickShort(0,
                                                       std::size(kShort) - 1);
  std::uniform_int_distribution<std::size_t> pickLong(0, std::size(kLong) - 1);
  std::string text;
  std::size_t lineStart = 0;
  while (text.size() < size) {
    text += percent(random) < 10 ? kShort[pickShort(random)]
                                 : kLong[pickLong(random)];
    if (text.size() - lineStart > 70) {
      text += '\n';
      lineStart = text.size();
    } else {
      text += ' ';
    }
  }
  text.resize(size);
  return text;
}

std::string HtmlPage(std::size_t size) {
  static constexpr std::string_view kHead =
      "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<style>\na img { border: 0 }\np > i b { color: #333 }\n</style>\n"
      "</head>\n<body>\n";
  static constexpr std::string_view kBlocks[] = {
      "<p class=\"a b\" title=\"o kocie i psie\">",
      "</p>\n<!-- a w nim i w -->\n<p>",
      "</p>\n<pre>\nx = 1\n\n  if a b:\n\ty = 2\n</pre>\n<p>",
      " <a href=\"https://example.org/a/b.html\">i w</a> ",
      " <code>a = b</code> i <kbd>Ctrl C</kbd> "};
  std::string page(kHead);
  const std::string prose = Prose(size);
  std::size_t block = 0;
  for (std::size_t at = 0; page.size() < size && at < prose.size();) {
    const std::size_t length = std::min<std::size_t>(300, prose.size() - at);
    page.append(prose, at, length);
    at += length;
    page += kBlocks[block++ % std::size(kBlocks)];
  }
  page.resize(std::min(page.size(), size));
  return page;
}
