// The switch to a UTF-8 character type before Qt starts: what the
// environment then gives each category, for the locales every Debian has.
#include "utf8_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Case {
  const char* name;
  std::vector<std::pair<const char*, const char*>> environment;
  const char* ctype;  // what LC_CTYPE then is; null: the environment stays
  const char* time;   // and LC_TIME, a category left alone
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const char* const kVariables[] = {"LANG", "LC_ALL", "LC_CTYPE", "LC_TIME"};

class Utf8Locale : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    for (const char* variable : kVariables)
      if (const char* value = std::getenv(variable)) saved_[variable] = value;
    for (const char* variable : kVariables) unsetenv(variable);
  }
  void TearDown() override {
    for (const char* variable : kVariables) unsetenv(variable);
    for (const auto& [variable, value] : saved_)
      setenv(variable.c_str(), value.c_str(), 1);
    std::setlocale(LC_ALL, "C");
  }

 private:
  std::map<std::string, std::string> saved_;
};

TEST_P(Utf8Locale, SwitchesTheCharacterTypeAlone) {
  const Case& c = GetParam();
  for (const auto& [variable, value] : c.environment)
    setenv(variable, value, 1);
  UseUtf8CharacterType();
  if (!c.ctype) {
    EXPECT_EQ(std::getenv("LC_CTYPE"), nullptr);
    EXPECT_EQ(std::getenv("LC_ALL"), nullptr);
    return;
  }
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), c.ctype);
  EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), c.time);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, Utf8Locale,
    testing::Values(
        Case{"nothing_set", {}, "C.UTF-8", "C"},
        Case{"lang_c", {{"LANG", "C"}}, "C.UTF-8", "C"},
        Case{"lang_posix", {{"LANG", "POSIX"}}, "C.UTF-8", "C"},
        Case{"utf8_kept", {{"LANG", "C.UTF-8"}}, "C.UTF-8", "C.UTF-8"},
        Case{"ctype_c_under_utf8_lang",
             {{"LANG", "C.UTF-8"}, {"LC_CTYPE", "C"}},
             "C.UTF-8",
             "C.UTF-8"},
        Case{"time_apart_kept",
             {{"LANG", "C"}, {"LC_TIME", "C.UTF-8"}},
             "C.UTF-8",
             "C.UTF-8"},
        // LC_ALL hid LC_TIME and LANG, and still does.
        Case{"lc_all_c",
             {{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}, {"LC_TIME", "C.UTF-8"}},
             "C.UTF-8",
             "C"},
        Case{"lc_all_utf8_kept",
             {{"LC_ALL", "C.UTF-8"}, {"LANG", "C"}},
             "C.UTF-8",
             "C.UTF-8"},
        // The C library lacks it: left for Qt to report.
        Case{"unknown_left", {{"LANG", "xx_YY.ISO-8859-2"}}, nullptr, nullptr}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
