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
        Row{"dash_tied_to_word_before", {"tak - nie"}, "tak&nbsp;- nie"},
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

// The dashes and bars that a browser may break a line after: the tie goes
// before them.
INSTANTIATE_TEST_SUITE_P(
    Dashes, ConvertTextRule,
    testing::Values(
        Row{"hyphen_minus", {"tak - nie"}, "tak&nbsp;- nie"},
        Row{"hyphen", {"tak \u2010 nie"}, "tak&nbsp;\u2010 nie"},
        Row{"non_breaking_hyphen", {"tak \u2011 nie"}, "tak&nbsp;\u2011 nie"},
        Row{"figure_dash", {"tak \u2012 nie"}, "tak&nbsp;\u2012 nie"},
        Row{"en_dash", {"tak \u2013 nie"}, "tak&nbsp;\u2013 nie"},
        Row{"em_dash", {"tak \u2014 nie"}, "tak&nbsp;\u2014 nie"},
        Row{"horizontal_bar", {"tak \u2015 nie"}, "tak&nbsp;\u2015 nie"},
        Row{"minus_sign", {"5 \u2212 3"}, "5&nbsp;\u2212 3"},
        Row{"vertical_bar", {"tak | nie"}, "tak&nbsp;| nie"},
        Row{"dash_at_start_keeps_its_space", {"- tak nie"}, "- tak nie"},
        Row{"em_dash_at_start_keeps_its_space",
            {"\u2014 a to co?"},
            "\u2014 a&nbsp;to co?"},
        Row{"dash_at_end_tied", {"tak -"}, "tak&nbsp;-"},
        Row{"em_dash_at_end_tied", {"tak \u2014"}, "tak&nbsp;\u2014"},
        Row{"dash_between_one_character_words", {"a - b"}, "a&nbsp;- b"},
        Row{"dash_after_tied_word",
            {"to i - w domu"},
            "to i&nbsp;- w&nbsp;domu"},
        Row{"dash_starting_a_line_tied_across_the_join",
            {"tak", "", "\u2013 nie"},
            "tak&nbsp;\u2013 nie"},
        Row{"dash_ending_a_line_tied_before_it",
            {"tak \u2013", "nie"},
            "tak&nbsp;\u2013 nie"},
        Row{"two_dashes_are_a_word", {"tak -- nie"}, "tak -- nie"},
        Row{"dash_in_word_untouched",
            {"biało-czerwony i w"},
            "biało-czerwony i&nbsp;w"},
        Row{"dash_after_entity_stays", {"tak&nbsp;- nie"}, "tak&nbsp;- nie"},
        Row{"result_of_dash_tied_after_stays",
            {"tak -&nbsp;nie"},
            "tak -&nbsp;nie"}),
    NameOf<Row>);

// Markup passes byte for byte; the text around it gets the rules.
INSTANTIATE_TEST_SUITE_P(
    Markup, ConvertTextRule,
    testing::Values(
        Row{"one_character_words_in_tag_untouched",
            {"<input a b c> i w"},
            "<input a b c> i&nbsp;w"},
        Row{"class_names_kept_apart",
            {"<p class=\"a b\">x</p>"},
            "<p class=\"a b\">x</p>"},
        Row{"quoted_angle_bracket_does_not_close_tag",
            {"<a title=\"x > a b\" href='y>z'> i w"},
            "<a title=\"x > a b\" href='y>z'> i&nbsp;w"},
        Row{"comment_untouched",
            {"o <!-- a b --> i w"},
            "o&nbsp;<!-- a b --> i&nbsp;w"},
        Row{"comment_closing_at_once", {"<!--> a b"}, "<!--> a&nbsp;b"},
        Row{"doctype_untouched",
            {"<!DOCTYPE a b> i w"},
            "<!DOCTYPE a b> i&nbsp;w"},
        Row{"processing_instruction_untouched",
            {"<?xml a b?> i w"},
            "<?xml a b?> i&nbsp;w"},
        Row{"style_untouched",
            {"<style>a b{}</style> i w"},
            "<style>a b{}</style> i&nbsp;w"},
        Row{"script_untouched",
            {"<script>if (a < b) x = 1;</script> i w"},
            "<script>if (a < b) x = 1;</script> i&nbsp;w"},
        Row{"textarea_untouched",
            {"<textarea>a b</textarea>"},
            "<textarea>a b</textarea>"},
        Row{"pre_keeps_lines_blank_lines_and_indentation",
            {"Kod i w nim:", "<pre>x = 1", "", "  if a b:", "\ty = 2", "</pre>",
             "i w"},
            "Kod i&nbsp;w&nbsp;nim: <pre>x = 1\n\n  if a b:\n\ty = 2\n</pre> "
            "i&nbsp;w"},
        Row{"uppercase_end_tag_closes",
            {"<PRE>a b</PRE > i w"},
            "<PRE>a b</PRE > i&nbsp;w"},
        Row{"code_inside_pre_stays_inside",
            {"<pre><code>a b</code> c d</pre> i w"},
            "<pre><code>a b</code> c d</pre> i&nbsp;w"},
        Row{"nested_pre_closes_at_its_own_end",
            {"<pre>a <pre>b c</pre> d e</pre> i w"},
            "<pre>a <pre>b c</pre> d e</pre> i&nbsp;w"},
        Row{"kbd_and_samp_untouched",
            {"<kbd>a b</kbd> <samp>c d</samp>"},
            "<kbd>a b</kbd> <samp>c d</samp>"},
        Row{"element_never_closed_passes_to_the_end",
            {"i w <code>a b", "", "c d"},
            "i&nbsp;w&nbsp;<code>a b\n\nc d\n"},
        Row{"line_break_inside_tag_kept",
            {"<a", "href=x>i w</a>"},
            "<a\nhref=x>i w</a>"},
        Row{"word_after_tag_is_no_one_character_word",
            {"<p>i w domu"},
            "<p>i w&nbsp;domu"},
        Row{"word_before_tag_tied",
            {"kot i <b>pies</b>"},
            "kot i&nbsp;<b>pies</b>"},
        Row{"unclosed_angle_bracket_is_text",
            {"a <b i w"},
            "a&nbsp;<b i&nbsp;w"},
        Row{"angle_bracket_before_space_is_a_word",
            {"2 < 3 i w"},
            "2&nbsp;<&nbsp;3&nbsp;i&nbsp;w"},
        Row{"angle_bracket_before_digit_is_text",
            {"xy <3 a b>"},
            "xy <3 a&nbsp;b>"},
        Row{"tag_longer_than_look_ahead_is_text",
            {"<a " + std::string(70000, 'x') + " i w>"},
            "<a " + std::string(70000, 'x') + " i&nbsp;w>"},
        Row{"blanks_longer_than_look_ahead_kept",
            {"kot i" + std::string(70000, ' '), "pies"},
            "kot i&nbsp;" + std::string(69999, ' ') + " pies"}),
    NameOf<Row>);

// Without markup every '<' is a character of the text.
TEST(ConvertTextPlain, TiesInsideWhatLooksLikeMarkup) {
  EXPECT_EQ(
      lumvik::ConvertText("<input a b> <pre>x a\n\nb</pre>", {.markup = false}),
      "<input a&nbsp;b> <pre>x a&nbsp;b</pre>");
}

// Line breaks: LF, CRLF and a lone CR each end a line of the join.
struct BreakRow {
  const char* name;
  std::string text;
  std::string expected;
};

void PrintTo(const BreakRow& row, std::ostream* out) { *out << row.name; }

class LineBreakRule : public testing::TestWithParam<BreakRow> {};

TEST_P(LineBreakRule, JoinsAtEachBreak) {
  EXPECT_EQ(lumvik::ConvertText(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LineBreakRule,
    testing::Values(
        BreakRow{"lf_ends_a_line", "kot\npies", "kot pies"},
        BreakRow{"crlf_is_one_break", "kot\r\npies\r\n", "kot pies"},
        BreakRow{"lone_cr_is_a_break", "kot\rpies", "kot pies"},
        BreakRow{"mixed_breaks_and_blank_lines_vanish", "kot\r\r\n\n\rpies",
                 "kot pies"},
        BreakRow{"tie_crosses_crlf", "kot i\r\npies", "kot i&nbsp;pies"},
        BreakRow{"tie_crosses_lone_cr", "kot i\rpies", "kot i&nbsp;pies"},
        BreakRow{"other_blanks_inside_a_line_stay", "kot\t\x0bpies",
                 "kot\t\x0bpies"}),
    NameOf<BreakRow>);

}  // namespace
