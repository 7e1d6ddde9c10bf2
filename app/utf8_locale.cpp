#include "utf8_locale.h"

#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool Known(const std::string& locale) {
  const locale_t found = newlocale(LC_CTYPE_MASK, locale.c_str(), nullptr);
  if (!found) return false;
  freelocale(found);
  return true;
}

}  // namespace

void UseUtf8CharacterType() {
  if (!std::setlocale(LC_ALL, "")) return;
  const char* codeset = nl_langinfo(CODESET);
  if (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0)
    return;
  const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
  std::string utf8 = ctype.substr(0, ctype.find_first_of(".@")) + ".UTF-8";
  if (!Known(utf8)) utf8 = "C.UTF-8";
  if (!Known(utf8)) return;
  // LC_ALL outweighs LC_CTYPE. Its value goes to LANG and to each category
  // set on its own, which it hid, so that only the character type changes.
  if (const char* all = std::getenv("LC_ALL"); all && *all) {
    const std::string value = all;
    std::vector<std::string> categories;
    for (char** entry = environ; *entry; ++entry) {
      const std::string_view variable(*entry);
      if (variable.starts_with("LC_"))
        categories.emplace_back(variable.substr(0, variable.find('=')));
    }
    for (const std::string& category : categories)
      setenv(category.c_str(), value.c_str(), 1);
    setenv("LANG", value.c_str(), 1);
    unsetenv("LC_ALL");
  }
  setenv("LC_CTYPE", utf8.c_str(), 1);
}
