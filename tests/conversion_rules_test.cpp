#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "conversion.h"

namespace {

struct Row {
  const char* name;
  std::vector<std::string> input;
  std::string expected;
};

std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Each row of a table is named after the rule it shows, and printed so.
template <class T>
std::string NameOf(const testing::TestParamInfo<T>& info) {
  return info.param.name;
}

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// ConvertText, one row per rule.
class ConvertTextRule : public testing::TestWithParam<Row> {};

TEST_P(ConvertTextRule, GivesExpectedText) {
  EXPECT_EQ(lumvik::ConvertText(Text(GetParam().input)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ConvertTextRule,
    testing::Values(
        Row{"no_lines_give_empty_text", {}, ""},
        Row{"blank_lines_give_empty_text", {"", "   ", "\t", "\r"}, ""},
        Row{"line_ends_trimmed_blank_lines_vanish_inner_blanks_stay",
            {"  kot  ", "", "\t", "i   pies "},
            "kot i&nbsp;  pies"},
        Row{"lone_character_stays", {"a"}, "a"},
        Row{"lone_word_stays", {"ab"}, "ab"},
        Row{"one_character_word_tied", {"a b"}, "a&nbsp;b"},
        Row{"one_character_word_tied_to_longer_word", {"a bc"}, "a&nbsp;bc"},
        Row{"word_at_end_of_text_stays", {"ab c"}, "ab c"},
        Row{"last_word_of_text_stays", {"kot i"}, "kot i"},
        Row{"first_space_of_run_tied_at_start", {"a  b"}, "a&nbsp; b"},
        Row{"first_space_of_run_tied_inside", {"xx a  b"}, "xx a&nbsp; b"},
        Row{"every_word_of_run_tied", {"a b c"}, "a&nbsp;b&nbsp;c"},
        Row{"run_after_long_word_tied", {"ab c d"}, "ab c&nbsp;d"},
        Row{"second_word_at_start_tied", {"i w domu"}, "i&nbsp;w&nbsp;domu"},
        Row{"long_run_at_start_tied", {"x a b c"}, "x&nbsp;a&nbsp;b&nbsp;c"},
        Row{"digits_and_signs_are_words",
            {"2 + 2 = 4"},
            "2&nbsp;+&nbsp;2&nbsp;=&nbsp;4"},
        Row{"digit_tied", {"ma 5 lat"}, "ma 5&nbsp;lat"},
        Row{"dash_tied", {"tak - nie"}, "tak -&nbsp;nie"},
        Row{"word_at_line_end_tied_to_next_line",
            {"kot i", "", "  ", "pies"},
            "kot i&nbsp;pies"},
        Row{"bracket_lengthens_word", {"(a kot)"}, "(a kot)"},
        Row{"tag_lengthens_word", {"<b>a kot</b>"}, "<b>a kot</b>"},
        Row{"tab_lengthens_word", {"kot\ta b\tc"}, "kot\ta b\tc"},
        Row{"no_break_space_lengthens_word",
            {"a\u00A0b c d"},
            "a\u00A0b c&nbsp;d"},
        Row{"entity_lengthens_word", {"w&nbsp;a b"}, "w&nbsp;a b"},
        Row{"entities_already_there_kept",
            {"o&nbsp;kocie i psie"},
            "o&nbsp;kocie i&nbsp;psie"},
        Row{"earlier_results_stay",
            {"2&nbsp;+ 2&nbsp;=&nbsp;4"},
            "2&nbsp;+ 2&nbsp;=&nbsp;4"},
        Row{"polish_letter_is_one_character",
            {"kot ó pies"},
            "kot ó&nbsp;pies"},
        Row{"two_polish_letters_are_two_characters", {"óż kot"}, "óż kot"},
        Row{"four_byte_character_is_one_character",
            {"\U0001F600 ok"},
            "\U0001F600&nbsp;ok"},
        Row{"invalid_byte_is_one_character", {"\xFF kot"}, "\xFF&nbsp;kot"},
        Row{"truncated_sequence_is_two_characters",
            {"\xE2\x82 x"},
            "\xE2\x82 x"},
        Row{"overlong_form_is_two_characters", {"\xC0\xAF x"}, "\xC0\xAF x"},
        Row{"surrogate_is_three_characters",
            {"\xED\xA0\x80 x"},
            "\xED\xA0\x80 x"},
        Row{"nul_inside_is_kept",
            {std::string("kot \0 pies", 10)},
            std::string("kot \0&nbsp;pies", 15)}),
    NameOf<Row>);

// SplitLines, one row per kind of line break.
struct SplitRow {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

void PrintTo(const SplitRow& row, std::ostream* out) { *out << row.name; }

class SplitLinesRule : public testing::TestWithParam<SplitRow> {};

TEST_P(SplitLinesRule, GivesExpectedLines) {
  const lumvik::Lines got = lumvik::SplitLines(GetParam().text);
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SplitLinesRule,
    testing::Values(
        SplitRow{"empty_text_has_no_lines", "", {}},
        SplitRow{"text_without_break_is_one_line", "a b", {"a b"}},
        SplitRow{"final_break_adds_no_line", "a\n", {"a"}},
        SplitRow{"only_last_empty_line_left_out", "a\n\n", {"a", ""}},
        SplitRow{"lone_break_is_one_empty_line", "\n", {""}},
        SplitRow{"crlf_is_one_break", "a\r\nb\r\n", {"a", "b"}},
        SplitRow{"lone_cr_is_a_break", "a\rb", {"a", "b"}},
        SplitRow{"lf_cr_is_two_breaks", "a\n\rb", {"a", "", "b"}},
        SplitRow{"cr_before_crlf_is_two_breaks", "a\r\r\nb", {"a", "", "b"}},
        SplitRow{"other_blanks_stay_in_line", "\ta \x0b", {"\ta \x0b"}}),
    NameOf<SplitRow>);

// JoinStep on one line joined so far and one line.
struct StepRow {
  const char* name;
  std::string joined;
  std::string line;
  std::string expected;
};

void PrintTo(const StepRow& row, std::ostream* out) { *out << row.name; }

class JoinStepRule : public testing::TestWithParam<StepRow> {};

TEST_P(JoinStepRule, GivesExpectedJoin) {
  std::string joined = GetParam().joined;
  lumvik::JoinStep(joined, GetParam().line);
  EXPECT_EQ(joined, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, JoinStepRule,
    testing::Values(
        StepRow{"first_line_is_trimmed", "", " \tkot \r", "kot"},
        StepRow{"one_space_between_lines", "kot", "  pies ", "kot pies"},
        StepRow{"blank_line_leaves_no_trace", "kot", " \t ", "kot"},
        StepRow{"blank_line_trims_joined", "  kot ", "", "kot"},
        StepRow{"start_of_joined_trimmed", " kot", "pies", "kot pies"},
        StepRow{"blanks_inside_the_whole_stay", "kot  ", "pies", "kot   pies"}),
    NameOf<StepRow>);

}  // namespace
