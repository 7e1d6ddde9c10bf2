#include "prose.h"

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
