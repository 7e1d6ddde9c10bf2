/*
 * Runs lumvik::ConvertText over tables of example texts and compares each result byte for byte
 * with the text its row expects. The conversion puts a no-break space entity in place of a gap
 * where a one-character word would part from the next word, or a standing closing mark or dash
 * from the word before. A row reaches a test through the fixture its table is instantiated for,
 * and the fixture settles the options: the defaults, no markup, or kept lines. A fourth fixture
 * leaves the expected text unread and converts the output again to see that it stays the same. No
 * test depends on another having run.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "conversion.h"

namespace {

// A text and what it converts to, named after the rule it shows.
struct Row {
  // gtest makes this the last part of the test's full name, so it must be non-empty, hold only
  // ASCII letters, digits and underscores, and be unique within its INSTANTIATE_TEST_SUITE_P. Two
  // tables may share a name, as en_dash_reference does in Dashes and GapAfterBreakingDash, because
  // the table's prefix tells them apart. Copies of a row share this pointer and none owns it, so
  // it should point to a string literal, which outlives them all.
  const char* name;
  // A string and not a pointer, so that a text can carry a NUL byte. Such a row has to state its
  // length: in nul_inside_is_a_character it is 10, for "kot" and a space, the NUL, a space and
  // "pies". Without the count the text would end at the NUL, after 4 bytes.
  std::string text;
  // The whole output and not just the changed part, so blanks that should stay are checked as
  // strictly as ties. A row with a NUL needs its length counted anew: a tied one-byte gap becomes
  // the 6 bytes of the entity, so the 10 bytes of nul_inside_is_a_character become 15.
  // SecondConversion does not read this field.
  std::string expected;
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of Row
// and keep its name and parameters. Without it a Row, which has no stream operator, would be
// printed as a dump of its raw bytes. The name alone is enough here, since a failing EXPECT_EQ
// shows the two strings itself.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// Each row of a table is named after the rule it shows, and printed so.
std::string NameOf(const testing::TestParamInfo<Row>& info) {
  // gtest calls this for each row when it registers the tests, and stops the whole program on a
  // repeated or invalid name. The result completes names such as
  // Dashes/ConvertTextRule.GivesExpectedText/en_dash, which a test filter can pick out. If a table
  // did not pass NameOf, its tests would be numbered by position, and a row put in the middle
  // would rename those after it.
  return info.param.name;
}

// The lines of a text, each ended by a line feed.
std::string Lines(const std::vector<std::string>& lines) {
  // An empty list leaves this empty, which is a text of no lines; a list with one empty string
  // gives a single line feed, a text of one blank line.
  std::string text;
  // The last line gets its line feed too: "kot i" and "pies" give "kot i\npies\n". With joined
  // lines that closing break must be gone from the expected text, so such a row also checks how
  // the text ends; inside an element left open at the end it stays. A line that is just "\r" comes
  // out as "\r\n", which the conversion takes as one break.
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A piece of text count times over.
std::string Times(const std::string& piece, int count) {
  // A count of zero or less skips the loop and gives an empty text.
  std::string text;
  // Input and expected text are built with the same count, so that each repeat of the input has
  // its converted twin. In every_wide_gap_of_long_run_tied_whole, 30 pieces of a "w" and a
  // three-byte gap make 120 bytes, and the expected 30 pieces of a "w" and one entity make 210.
  // Changing the count on one side alone makes the row fail.
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// Names just the field it changes, so the line breaks keep their default, which is to join:
// ties_inside_what_looks_like_markup expects two line feeds to become a single tie. A new default
// in Options would change what the Plain table checks.
const lumvik::Options kPlain{.markup = false};
// Markup keeps its default, which is on: the KeptLines rows expect tags to be transparent or to
// end the run, as with joined lines. Only the treatment of line breaks differs from a call without
// options.
const lumvik::Options kKeptLines{.lineBreaks = lumvik::LineBreaks::kKeep};

// ConvertText with markup and joined lines, as the window's plain text and
// the filter take it; one table per rule.
class ConvertTextRule : public testing::TestWithParam<Row> {};

// The body runs for each row of each table whose second macro argument is ConvertTextRule, from
// Words down to LineBreaks, every time with a new fixture object. A new rule under the default
// options therefore needs just a row or a table; a rule that depends on other options needs a
// fixture of its own, as PlainRule and KeptLinesRule show.
TEST_P(ConvertTextRule, GivesExpectedText) {
  // No options are passed, so the defaults of ConvertText apply. Where two rules meet on one gap,
  // the expected text has one entity. In dash_after_tied_word, "to i - w domu", the gap between
  // "i" and the dash is claimed by the one-character word before it and by the dash after it, and
  // becomes one entity. The gap after the dash stays a space, and the one after "w" is tied.
  EXPECT_EQ(lumvik::ConvertText(GetParam().text), GetParam().expected);
}

// A word of one character is tied to what follows, so in "ab c d" the gap after "ab" stays and the
// one after "c" is tied; the last word has no gap after it and stays. Characters are counted, not
// bytes: a valid UTF-8 sequence is one character, even of four bytes, while each byte of a
// malformed one counts by itself. The bytes E2 82 are thus a word of two characters and keep the
// space after them, and a lone FF is a word of one and is tied.
INSTANTIATE_TEST_SUITE_P(
    Words, ConvertTextRule,
    testing::Values(
        Row{"no_lines_give_empty_text", "", ""},
        Row{"blank_lines_give_empty_text", Lines({"", "   ", "\t", "\r"}), ""},
        Row{"line_ends_trimmed_blank_lines_vanish_inner_run_tied_whole",
            Lines({"  kot  ", "", "\t", "i   pies "}), "kot i&nbsp;pies"},
        Row{"lone_character_stays", "a", "a"},
        Row{"lone_word_stays", "ab", "ab"},
        Row{"one_character_word_tied", "a b", "a&nbsp;b"},
        Row{"one_character_word_tied_to_longer_word", "a bc", "a&nbsp;bc"},
        Row{"word_at_end_of_text_stays", "ab c", "ab c"},
        Row{"last_word_of_text_stays", "kot i", "kot i"},
        Row{"every_word_of_run_tied", "a b c", "a&nbsp;b&nbsp;c"},
        Row{"every_word_of_long_dense_run_tied",
            "Kotek " + Times("a ", 40) + "kotek ma",
            "Kotek " + Times("a&nbsp;", 40) + "kotek ma"},
        Row{"every_wide_gap_of_long_run_tied_whole",
            "Kotek " + Times("w \t ", 30) + "domku ma",
            "Kotek " + Times("w&nbsp;", 30) + "domku ma"},
        Row{"every_line_break_of_long_run_tied",
            "Kotek " + Times("i\r\n", 30) + "kotek ma",
            "Kotek " + Times("i&nbsp;", 30) + "kotek ma"},
        Row{"run_after_long_word_tied", "ab c d", "ab c&nbsp;d"},
        Row{"second_word_at_start_tied", "i w domu", "i&nbsp;w&nbsp;domu"},
        Row{"long_run_at_start_tied", "x a b c", "x&nbsp;a&nbsp;b&nbsp;c"},
        Row{"digits_and_signs_are_words", "2 + 2 = 4",
            "2&nbsp;+&nbsp;2&nbsp;=&nbsp;4"},
        Row{"digit_tied", "ma 5 lat", "ma 5&nbsp;lat"},
        Row{"word_at_line_end_tied_to_next_line",
            Lines({"kot i", "", "  ", "pies"}), "kot i&nbsp;pies"},
        Row{"polish_letter_is_one_character", "kot ó pies", "kot ó&nbsp;pies"},
        Row{"two_polish_letters_are_two_characters", "óż kot", "óż kot"},
        Row{"four_byte_character_is_one_character", "\U0001F600 ok",
            "\U0001F600&nbsp;ok"},
        Row{"invalid_byte_is_one_character", "\xFF kot", "\xFF&nbsp;kot"},
        Row{"truncated_sequence_is_two_characters", "\xE2\x82 x", "\xE2\x82 x"},
        Row{"overlong_form_is_two_characters", "\xC0\xAF x", "\xC0\xAF x"},
        Row{"surrogate_is_three_characters", "\xED\xA0\x80 x",
            "\xED\xA0\x80 x"},
        Row{"nul_inside_is_a_character", std::string("kot \0 pies", 10),
            std::string("kot \0&nbsp;pies", 15)},
        Row{"control_code_standing_is_a_word", "kot \x0b pies",
            "kot \x0b&nbsp;pies"},
        Row{"control_code_in_a_word_lengthens_it", "kot\t\x0bpies",
            "kot\t\x0bpies"}),
    NameOf);

// Only what a browser takes as white space (space, tab, line feed, form
// feed, carriage return) is trimmed at a line's ends; every other control
// code is a character it draws, kept wherever it stands.
INSTANTIATE_TEST_SUITE_P(
    ControlCodes, ConvertTextRule,
    testing::Values(Row{"control_codes_at_a_line_end_kept",
                        Lines({"e \x02\x07", "b"}), "e&nbsp;\x02\x07 b"},
                    Row{"control_code_at_a_line_start_kept",
                        Lines({"kot i", "\x07pies"}), "kot i&nbsp;\x07pies"},
                    Row{"control_code_alone_on_a_line_is_no_blank_line",
                        Lines({"kot", "  \x07  ", "pies"}),
                        "kot \x07&nbsp;pies"},
                    Row{"control_code_after_a_one_character_word_tied_to",
                        Lines({"kot w", "\x02\x07"}), "kot w&nbsp;\x02\x07"},
                    Row{"vertical_tab_at_a_line_end_kept",
                        Lines({"kot\x0b", "pies"}), "kot\x0b pies"},
                    Row{"form_feed_at_line_ends_trimmed",
                        Lines({"\fkot i \f", "pies"}), "kot i&nbsp;pies"},
                    Row{"control_code_in_a_code_element_is_one_character",
                        "ab <kbd>\x02</kbd> cd", "ab <kbd>\x02</kbd>&nbsp;cd"}),
    NameOf);

// A UTF-8 byte-order mark that opens the text is no character a reader
// sees: it passes, and the text starts after it.
INSTANTIATE_TEST_SUITE_P(
    ByteOrderMark, ConvertTextRule,
    testing::Values(Row{"word_after_the_mark_is_a_one_character_word",
                        "\xEF\xBB\xBFw domu", "\xEF\xBB\xBFw&nbsp;domu"},
                    Row{"blank_lines_after_the_mark_vanish",
                        Lines({"\xEF\xBB\xBF", "", "i kot"}),
                        "\xEF\xBB\xBFi&nbsp;kot"},
                    Row{"mark_alone_kept", "\xEF\xBB\xBF", "\xEF\xBB\xBF"},
                    Row{"mark_within_the_text_is_a_character",
                        "kot \xEF\xBB\xBFw domu", "kot \xEF\xBB\xBFw domu"},
                    Row{"start_of_a_mark_is_text", "\xEF\xBB w domu",
                        "\xEF\xBB w&nbsp;domu"}),
    NameOf);

// A run of spaces and tabs is one gap: tied, it becomes one entity.
INSTANTIATE_TEST_SUITE_P(
    Gaps, ConvertTextRule,
    testing::Values(
        Row{"run_of_spaces_tied_whole_at_start", "a  b", "a&nbsp;b"},
        Row{"run_of_spaces_tied_whole_inside", "xx a  b", "xx a&nbsp;b"},
        Row{"tab_is_a_gap", "w\tdomu", "w&nbsp;domu"},
        Row{"spaces_and_tabs_are_one_gap", "z \t dubeltówki",
            "z&nbsp;dubeltówki"},
        Row{"tabs_between_words_are_gaps", "kot\ta b\tc",
            "kot\ta&nbsp;b&nbsp;c"},
        Row{"untied_run_stays", "kot  pies", "kot  pies"},
        Row{"untied_tab_stays", "kot\tpies", "kot\tpies"},
        Row{"run_at_line_ends_trimmed_and_join_tied",
            Lines({"kot i   ", "   pies"}), "kot i&nbsp;pies"}),
    NameOf);

// A no-break space ends a word without being a gap.
INSTANTIATE_TEST_SUITE_P(
    NoBreakSpaces, ConvertTextRule,
    testing::Values(
        Row{"no_break_space_bounds_words", "a\u00A0b c d",
            "a\u00A0b&nbsp;c&nbsp;d"},
        Row{"entity_bounds_words", "w&nbsp;a b", "w&nbsp;a&nbsp;b"},
        Row{"decimal_reference_bounds_words", "w&#160;a b", "w&#160;a&nbsp;b"},
        Row{"hex_reference_bounds_words", "w&#xA0;a b", "w&#xA0;a&nbsp;b"},
        Row{"long_name_bounds_words", "w&NonBreakingSpace;a b",
            "w&NonBreakingSpace;a&nbsp;b"},
        Row{"no_break_space_alone_is_no_gap", "kot\u00A0pies", "kot\u00A0pies"},
        Row{"gap_after_no_break_space_tied", "xx a&nbsp; b",
            "xx a&nbsp;&nbsp;b"},
        Row{"gaps_beside_no_break_space_each_tied", "w \u00A0 domu",
            "w&nbsp;\u00A0&nbsp;domu"},
        Row{"gaps_beside_no_break_space_untied_stay", "kot \u00A0 pies",
            "kot \u00A0 pies"},
        Row{"entities_already_there_kept", "o&nbsp;kocie i psie",
            "o&nbsp;kocie i&nbsp;psie"},
        Row{"earlier_results_completed", "2&nbsp;+ 2&nbsp;=&nbsp;4",
            "2&nbsp;+&nbsp;2&nbsp;=&nbsp;4"},
        Row{"earlier_result_after_first_pair_completed", "i&nbsp;w domu",
            "i&nbsp;w&nbsp;domu"},
        Row{"reference_to_a_space_bounds_words", "w&#32;a b",
            "w&#32;a&nbsp;b"}),
    NameOf);

// Opening brackets and quotes before a letter or digit do not lengthen the
// word; standing alone, one is a one-character word.
INSTANTIATE_TEST_SUITE_P(
    OpeningMarks, ConvertTextRule,
    testing::Values(
        Row{"bracket", "(w domu)", "(w&nbsp;domu)"},
        Row{"bracket_before_a", "(a kot)", "(a&nbsp;kot)"},
        Row{"polish_quotes", "„A to co?”", "„A&nbsp;to co?”"},
        Row{"guillemets", "»A to co?«", "»A&nbsp;to co?«"},
        Row{"guillemets_and_signs_amid_long_words",
            "Rano wieczorem było 20°C, a potem «w domu» i ¿ a » b ¬ c dalej",
            "Rano wieczorem było 20°C, a&nbsp;potem «w&nbsp;domu» "
            "i&nbsp;¿&nbsp;"
            "a&nbsp;»&nbsp;b&nbsp;¬&nbsp;c&nbsp;dalej"},
        Row{"ascii_quote", "\"a kot\"", "\"a&nbsp;kot\""},
        Row{"apostrophe", "'a kot'", "'a&nbsp;kot'"},
        Row{"square_and_curly_brackets", "[w domu] {z kotem}",
            "[w&nbsp;domu] {z&nbsp;kotem}"},
        Row{"several_marks", "(„w domu”)", "(„w&nbsp;domu”)"},
        Row{"three_marks_and_a_letter", "((„w domu", "((„w&nbsp;domu"},
        Row{"four_marks_and_a_letter_are_a_word", "(((„w domu", "(((„w domu"},
        Row{"before_polish_letter", "(ó kot", "(ó&nbsp;kot"},
        Row{"before_digit", "(5 kotów)", "(5&nbsp;kotów)"},
        Row{"standing_mark_tied_after", "kot ( w", "kot (&nbsp;w"},
        Row{"two_standing_marks_are_a_word", "kot (( w", "kot (( w"},
        Row{"before_a_dash_they_are_a_word", "kot (- w", "kot (- w"},
        Row{"closing_mark_lengthens_the_word", "(w) kot", "(w) kot"},
        Row{"quote_reference", "&bdquo;A to co?&rdquo;",
            "&bdquo;A&nbsp;to co?&rdquo;"},
        Row{"ascii_quote_reference", "&quot;a kot&quot;",
            "&quot;a&nbsp;kot&quot;"},
        Row{"bracket_and_guillemet_references", "&lpar;&laquo;w domu",
            "&lpar;&laquo;w&nbsp;domu"}),
    NameOf);

// Closing marks and dashes standing alone go with the word before them.
INSTANTIATE_TEST_SUITE_P(
    ClosingMarks, ConvertTextRule,
    testing::Values(
        Row{"question_mark", "z dwoma ? Nie", "z&nbsp;dwoma&nbsp;? Nie"},
        Row{"three_periods", "tak ... nie", "tak&nbsp;... nie"},
        Row{"ellipsis", "tak … nie", "tak&nbsp;… nie"},
        Row{"brackets_around", "( tak )", "(&nbsp;tak&nbsp;)"},
        Row{"after_one_character_word", "No i co !", "No i&nbsp;co&nbsp;!"},
        Row{"two_marks", "co ?!", "co&nbsp;?!"},
        Row{"four_marks", "tak !!!! nie", "tak&nbsp;!!!! nie"},
        Row{"five_marks_are_a_word", "tak !!!!! nie", "tak !!!!! nie"},
        Row{"closing_quote", "tak ” nie", "tak&nbsp;” nie"},
        Row{"at_start_keeps_its_space", "? nie", "? nie"},
        Row{"attached_mark_lengthens_the_word", "i w. domu", "i&nbsp;w. domu"},
        Row{"digit_with_period_is_a_word", "rozdział 2. tytuł",
            "rozdział 2. tytuł"},
        Row{"after_tied_word", "a ?", "a&nbsp;?"},
        Row{"ellipsis_reference", "tak &hellip; nie", "tak&nbsp;&hellip; nie"},
        Row{"numeric_ellipsis_reference", "tak &#8230; nie",
            "tak&nbsp;&#8230; nie"},
        Row{"question_mark_reference", "co &quest;", "co&nbsp;&quest;"}),
    NameOf);

// The dashes and bars that a browser may break a line after: the tie goes
// before them.
INSTANTIATE_TEST_SUITE_P(
    Dashes, ConvertTextRule,
    testing::Values(
        Row{"hyphen_minus", "tak - nie", "tak&nbsp;- nie"},
        Row{"hyphen", "tak \u2010 nie", "tak&nbsp;\u2010 nie"},
        Row{"non_breaking_hyphen", "tak \u2011 nie", "tak&nbsp;\u2011 nie"},
        Row{"figure_dash", "tak \u2012 nie", "tak&nbsp;\u2012 nie"},
        Row{"en_dash", "tak \u2013 nie", "tak&nbsp;\u2013 nie"},
        Row{"em_dash", "tak \u2014 nie", "tak&nbsp;\u2014 nie"},
        Row{"horizontal_bar", "tak \u2015 nie", "tak&nbsp;\u2015 nie"},
        Row{"minus_sign", "5 \u2212 3", "5&nbsp;\u2212 3"},
        Row{"vertical_bar", "tak | nie", "tak&nbsp;| nie"},
        Row{"dash_at_start_keeps_its_space", "- tak nie", "- tak nie"},
        Row{"em_dash_at_start_keeps_its_space", "\u2014 a to co?",
            "\u2014 a&nbsp;to co?"},
        Row{"dash_at_end_tied", "tak -", "tak&nbsp;-"},
        Row{"em_dash_at_end_tied", "tak \u2014", "tak&nbsp;\u2014"},
        Row{"dash_between_one_character_words", "a - b", "a&nbsp;- b"},
        Row{"dash_after_tied_word", "to i - w domu", "to i&nbsp;- w&nbsp;domu"},
        Row{"dash_starting_a_line_tied_across_the_join",
            Lines({"tak", "", "\u2013 nie"}), "tak&nbsp;\u2013 nie"},
        Row{"dash_ending_a_line_tied_before_it", Lines({"tak \u2013", "nie"}),
            "tak&nbsp;\u2013 nie"},
        Row{"two_dashes_are_a_word", "tak -- nie", "tak -- nie"},
        Row{"dash_in_word_untouched", "biało-czerwony i w",
            "biało-czerwony i&nbsp;w"},
        Row{"dash_after_entity_stays", "tak&nbsp;- nie", "tak&nbsp;- nie"},
        Row{"result_of_dash_tied_after_completed", "tak -&nbsp;nie",
            "tak&nbsp;-&nbsp;nie"},
        Row{"en_dash_reference", "tak &ndash; nie", "tak&nbsp;&ndash; nie"},
        Row{"em_dash_reference", "tak &mdash; nie", "tak&nbsp;&mdash; nie"},
        Row{"minus_reference", "5 &minus; 3", "5&nbsp;&minus; 3"},
        Row{"decimal_dash_reference", "tak &#8211; nie",
            "tak&nbsp;&#8211; nie"},
        Row{"hex_dash_reference", "tak &#x2014; nie", "tak&nbsp;&#x2014; nie"},
        Row{"windows_1252_dash_reference", "tak &#150; nie",
            "tak&nbsp;&#150; nie"}),
    NameOf);

// A browser may break the line between a hyphen, an en dash or a bar and a
// no-break space after it: a gap right after a word that ends in one stays
// as it is, also before a standing mark or dash. The em dash and the minus
// hold the entity.
INSTANTIATE_TEST_SUITE_P(
    GapAfterBreakingDash, ConvertTextRule,
    testing::Values(
        Row{"standing_hyphen_before_mark", "ab - ? cd", "ab&nbsp;- ? cd"},
        Row{"word_ending_in_hyphen_before_mark", "Styx- : cd", "Styx- : cd"},
        Row{"hyphen_u2010", "ab ‐ ? cd", "ab&nbsp;‐ ? cd"},
        Row{"figure_dash", "ab ‒ ? cd", "ab&nbsp;‒ ? cd"},
        Row{"en_dash", "ab – ? cd", "ab&nbsp;– ? cd"},
        Row{"bar", "ab | ) cd", "ab&nbsp;| ) cd"},
        Row{"word_ending_in_en_dash", "od– . cd", "od– . cd"},
        Row{"before_a_standing_dash", "ab - - cd", "ab&nbsp;- - cd"},
        Row{"en_dash_reference", "ab &ndash; ? cd", "ab&nbsp;&ndash; ? cd"},
        Row{"decimal_en_dash_reference", "ab &#8211; ? cd",
            "ab&nbsp;&#8211; ? cd"},
        Row{"hex_en_dash_reference", "ab &#x2013; ? cd",
            "ab&nbsp;&#x2013; ? cd"},
        Row{"windows_1252_en_dash_reference", "ab &#150; ? cd",
            "ab&nbsp;&#150; ? cd"},
        Row{"hyphen_references", "ab &hyphen; ? cd &dash; ! ef",
            "ab&nbsp;&hyphen; ? cd&nbsp;&dash; ! ef"},
        Row{"bar_references", "ab &vert; ? cd &verbar; ? ef &#124; ? gh",
            "ab&nbsp;&vert; ? cd&nbsp;&verbar; ? ef&nbsp;&#124; ? gh"},
        Row{"reference_ending_a_word", "Styx&ndash; : cd", "Styx&ndash; : cd"},
        Row{"hyphen_in_bold", "<b>Styx-</b> : cd", "<b>Styx-</b> : cd"},
        Row{"line_break_after_hyphen", Lines({"Styx-", ": cd"}), "Styx- : cd"},
        Row{"em_dash_holds", "ab — ? cd", "ab&nbsp;—&nbsp;? cd"},
        Row{"em_dash_reference_holds", "ab &mdash; ? cd",
            "ab&nbsp;&mdash;&nbsp;? cd"},
        Row{"minus_holds", "ab − ? cd", "ab&nbsp;−&nbsp;? cd"},
        Row{"minus_reference_holds", "ab &minus; ? cd",
            "ab&nbsp;&minus;&nbsp;? cd"},
        Row{"non_breaking_hyphen_holds", "Styx‑ : cd", "Styx‑&nbsp;: cd"},
        Row{"horizontal_bar_holds", "ab ― ? cd", "ab&nbsp;―&nbsp;? cd"},
        Row{"thin_space_standing_is_no_tying_word", "ab   cd", "ab   cd"},
        Row{"thin_space_reference_standing", "ab &thinsp; cd",
            "ab &thinsp; cd"},
        Row{"zero_width_space_ending_a_word", "ab​ ? cd", "ab​ ? cd"},
        Row{"earlier_result_kept", "ab&nbsp;-&nbsp;? cd",
            "ab&nbsp;-&nbsp;? cd"}),
    NameOf);

// A character reference is the character it stands for, and stays as it
// was written.
INSTANTIATE_TEST_SUITE_P(
    References, ConvertTextRule,
    testing::Values(
        Row{"ampersand_reference_is_one_character", "Sprzątanie &amp; Porządki",
            "Sprzątanie &amp;&nbsp;Porządki"},
        Row{"bare_ampersand_is_one_character", "Sprzątanie & Porządki",
            "Sprzątanie &&nbsp;Porządki"},
        Row{"bare_ampersands_amid_long_words_are_words",
            "Rano wieczorem & w nocy padało, a potem && z rana było jasno",
            "Rano wieczorem &&nbsp;w&nbsp;nocy padało, a&nbsp;potem && "
            "z&nbsp;rana było jasno"},
        Row{"ampersands_opening_no_reference_are_word_bytes",
            "Rano wieczorem &x i a&b oraz &# i &; potem &amp i &foo; w domu",
            "Rano wieczorem &x i&nbsp;a&b oraz &# i&nbsp;&; potem &amp "
            "i&nbsp;&foo; w&nbsp;domu"},
        Row{"bare_ampersand_before_line_break_is_tied",
            "Rano wieczorem w &\ndomu i wieczorem",
            "Rano wieczorem w&nbsp;&&nbsp;domu i&nbsp;wieczorem"},
        Row{"letter_reference", "kot &oacute; pies", "kot &oacute;&nbsp;pies"},
        Row{"decimal_letter_reference", "kot &#243; pies",
            "kot &#243;&nbsp;pies"},
        Row{"hex_letter_reference", "kot &#xF3; pies", "kot &#xF3;&nbsp;pies"},
        Row{"unknown_name_is_text", "kot &foo; pies", "kot &foo; pies"},
        Row{"name_without_semicolon_is_text", "kot &amp pies", "kot &amp pies"},
        Row{"bad_hex_digits_are_text", "kot &#xZZ; pies", "kot &#xZZ; pies"},
        Row{"reference_too_long_is_text",
            "kot &#" + std::string(40, '0') + "243; pies",
            "kot &#" + std::string(40, '0') + "243; pies"},
        Row{"references_in_attribute_values_untouched",
            "<a title=\"&amp; i w\">i w</a>",
            "<a title=\"&amp; i w\">i&nbsp;w</a>"},
        Row{"reference_inside_a_word", "k&oacute;t i pies",
            "k&oacute;t i&nbsp;pies"}),
    NameOf);

// Tags of text within a line are transparent: the words and gaps run
// through them.
INSTANTIATE_TEST_SUITE_P(
    InlineTags, ConvertTextRule,
    testing::Values(
        Row{"word_in_bold", "Kot <b>i</b> pies", "Kot <b>i</b>&nbsp;pies"},
        Row{"gap_in_bold", "<b>w </b>domu", "<b>w&nbsp;</b>domu"},
        Row{"link", "To <a href=\"x\">w domu</a>",
            "To <a href=\"x\">w&nbsp;domu</a>"},
        Row{"spans", "<span>w</span> <span>domu</span>",
            "<span>w</span>&nbsp;<span>domu</span>"},
        Row{"gaps_split_by_tags_tied_as_one", "<b>w </b> domu",
            "<b>w&nbsp;</b>domu"},
        Row{"tag_inside_a_word", "w<b>x</b> domu", "w<b>x</b> domu"},
        Row{"unknown_element_is_inline", "Kot <o:p>i</o:p> pies",
            "Kot <o:p>i</o:p>&nbsp;pies"},
        Row{"nul_in_a_name_makes_it_unknown",
            std::string("Kot <b>i</p\0> pies", 18),
            std::string("Kot <b>i</p\0>&nbsp;pies", 23)},
        Row{"word_processor_spans",
            "<span style=\"font-size:12pt\">Ala ma kota i</span><span "
            "style=\"font-size:12pt\"> psa w domu</span>",
            "<span style=\"font-size:12pt\">Ala ma kota i</span><span "
            "style=\"font-size:12pt\">&nbsp;psa w&nbsp;domu</span>"},
        Row{"dash_in_bold", "tak <b>-</b> nie", "tak&nbsp;<b>-</b> nie"},
        Row{"closing_mark_in_italics", "tak <i>?</i>", "tak&nbsp;<i>?</i>"},
        Row{"line_break_inside_tag_kept", Lines({"<a", "href=x>i w</a>"}),
            "<a\nhref=x>i&nbsp;w</a>"},
        Row{"code_is_a_word", "w <code>ls</code> domu",
            "w&nbsp;<code>ls</code> domu"},
        Row{"code_keeps_its_content", "<code>a b</code> i w",
            "<code>a b</code> i&nbsp;w"},
        Row{"kbd_and_samp_are_words", "<kbd>a b</kbd> <samp>c d</samp>",
            "<kbd>a b</kbd> <samp>c d</samp>"},
        Row{"word_before_tag_tied", "kot i <b>pies</b>",
            "kot i&nbsp;<b>pies</b>"}),
    NameOf);

// An element of code, kbd or samp is one word, its content included, and
// its content passes as it stands: with one character in it, a reference
// counting as one, it is a one-character word.
INSTANTIATE_TEST_SUITE_P(
    WholeWordElements, ConvertTextRule,
    testing::Values(
        Row{"one_character_kbd", "ab <kbd>M</kbd> cd",
            "ab <kbd>M</kbd>&nbsp;cd"},
        Row{"one_character_code", "ab <code>x</code> cd",
            "ab <code>x</code>&nbsp;cd"},
        Row{"one_character_samp", "ab <samp>1</samp> cd",
            "ab <samp>1</samp>&nbsp;cd"},
        Row{"one_character_word_before_longer_code", "w <code>ls</code>",
            "w&nbsp;<code>ls</code>"},
        Row{"between_one_character_words", "a <code>b</code> c",
            "a&nbsp;<code>b</code>&nbsp;c"},
        Row{"reference_is_one_character", "ab <code>&amp;</code> cd",
            "ab <code>&amp;</code>&nbsp;cd"},
        Row{"polish_letter_is_one_character", "ab <kbd>ó</kbd> cd",
            "ab <kbd>ó</kbd>&nbsp;cd"},
        Row{"attributes_and_case", "ab <KBD class=\"k\">M</KBD > cd",
            "ab <KBD class=\"k\">M</KBD >&nbsp;cd"},
        Row{"standing_dash_tied_before", "ab <kbd>-</kbd> cd",
            "ab&nbsp;<kbd>-</kbd> cd"},
        Row{"standing_mark_tied_before", "co <samp>?</samp>",
            "co&nbsp;<samp>?</samp>"},
        Row{"after_opening_mark", "(<kbd>M</kbd> cd", "(<kbd>M</kbd>&nbsp;cd"},
        Row{"attached_to_a_letter_is_longer", "x<kbd>M</kbd> cd",
            "x<kbd>M</kbd> cd"},
        Row{"two_characters_are_longer", "ab <kbd>Fn</kbd> cd",
            "ab <kbd>Fn</kbd> cd"},
        Row{"blank_is_no_character", "ab <kbd> </kbd> cd",
            "ab <kbd> </kbd> cd"},
        Row{"no_break_space_is_no_character", "ab <kbd>&nbsp;</kbd> cd",
            "ab <kbd>&nbsp;</kbd> cd"},
        Row{"tag_inside_is_longer", "ab <kbd><kbd>M</kbd></kbd> cd",
            "ab <kbd><kbd>M</kbd></kbd> cd"},
        Row{"open_at_the_end_stays", "ab <kbd>M", "ab <kbd>M"},
        Row{"end_tag_open_at_the_end_stays", "ab <kbd>M</kbd",
            "ab <kbd>M</kbd"},
        Row{"tied_across_a_line_join", Lines({"ab <kbd>M</kbd>", "cd"}),
            "ab <kbd>M</kbd>&nbsp;cd"},
        Row{"earlier_result_completed", "w&nbsp;<kbd>M</kbd> cd",
            "w&nbsp;<kbd>M</kbd>&nbsp;cd"}),
    NameOf);

// Every other tag ends the run of text: no tie across it, and a word right
// after it starts as at the start of a text.
INSTANTIATE_TEST_SUITE_P(
    BlockTags, ConvertTextRule,
    testing::Values(
        Row{"paragraphs", "<p>a</p> <p>b</p>", "<p>a</p> <p>b</p>"},
        Row{"line_break_tag", "w<br> domu", "w<br> domu"},
        Row{"word_starting_a_paragraph", "<p>a kot</p>", "<p>a&nbsp;kot</p>"},
        Row{"words_starting_a_paragraph", "<p>i w domu",
            "<p>i&nbsp;w&nbsp;domu"},
        Row{"no_tie_before_a_paragraph", "kot i <p>pies", "kot i <p>pies"},
        Row{"no_tie_before_a_paragraph_past_a_gap_of_blocks",
            "Kotek i" + std::string(150, ' ') + "<p>pieski</p>",
            "Kotek i" + std::string(150, ' ') + "<p>pieski</p>"},
        Row{"gap_of_blocks_with_line_break_before_a_paragraph_one_space",
            "Kotek i\n" + std::string(150, ' ') + "<p>pieski</p>",
            "Kotek i <p>pieski</p>"},
        Row{"comment_ends_the_run", "o <!-- a b --> i w",
            "o <!-- a b --> i&nbsp;w"},
        Row{"comment_closing_at_once", "<!--> a b", "<!--> a&nbsp;b"},
        Row{"image", "w <img src=x> domu", "w <img src=x> domu"},
        Row{"dash_after_line_break_tag", "tak <br>- nie", "tak <br>- nie"},
        Row{"inline_then_block", "<p>Kot <b>i</b></p> <p>pies</p>",
            "<p>Kot <b>i</b></p> <p>pies</p>"},
        Row{"table_cells", "<td>a</td><td>b c</td>",
            "<td>a</td><td>b&nbsp;c</td>"},
        Row{"one_character_words_in_tag_untouched", "<input a b c> i w",
            "<input a b c> i&nbsp;w"},
        Row{"class_names_kept_apart", "<p class=\"a b\">x</p>",
            "<p class=\"a b\">x</p>"},
        Row{"quoted_angle_bracket_does_not_close_tag",
            "<a title=\"x > a b\" href='y>z'> i w",
            "<a title=\"x > a b\" href='y>z'> i&nbsp;w"},
        Row{"tag_in_a_quoted_value_is_the_values",
            "Kotek <a title=\"<b x=\">w \">pieski",
            "Kotek <a title=\"<b x=\">w&nbsp;\">pieski"},
        Row{"doctype_untouched", "<!DOCTYPE a b> i w",
            "<!DOCTYPE a b> i&nbsp;w"},
        Row{"processing_instruction_untouched", "<?xml a b?> i w",
            "<?xml a b?> i&nbsp;w"},
        Row{"style_untouched", "<style>a b{}</style> i w",
            "<style>a b{}</style> i&nbsp;w"},
        Row{"script_untouched", "<script>if (a < b) x = 1;</script> i w",
            "<script>if (a < b) x = 1;</script> i&nbsp;w"},
        Row{"textarea_untouched", "<textarea>a b</textarea>",
            "<textarea>a b</textarea>"},
        Row{"pre_keeps_lines_blank_lines_and_indentation",
            Lines({"Kod i w nim:", "<pre>x = 1", "", "  if a b:", "\ty = 2",
                   "</pre>", "i w"}),
            "Kod i&nbsp;w&nbsp;nim: <pre>x = 1\n\n  if a b:\n\ty = 2\n</pre> "
            "i&nbsp;w"},
        Row{"uppercase_end_tag_closes", "<PRE>a b</PRE > i w",
            "<PRE>a b</PRE > i&nbsp;w"},
        Row{"code_inside_pre_stays_inside",
            "<pre><code>a b</code> c d</pre> i w",
            "<pre><code>a b</code> c d</pre> i&nbsp;w"},
        Row{"nested_pre_closes_at_its_own_end",
            "<pre>a <pre>b c</pre> d e</pre> i w",
            "<pre>a <pre>b c</pre> d e</pre> i&nbsp;w"},
        Row{"element_never_closed_passes_to_the_end",
            Lines({"i w <code>a b", "", "c d"}),
            "i&nbsp;w&nbsp;<code>a b\n\nc d\n"}),
    NameOf);

// A '<' that opens no markup is text.
INSTANTIATE_TEST_SUITE_P(
    AngleBrackets, ConvertTextRule,
    testing::Values(Row{"unclosed_angle_bracket_is_text", "a <b i w",
                        "a&nbsp;<b i&nbsp;w"},
                    Row{"angle_bracket_before_space_is_a_word", "2 < 3 i w",
                        "2&nbsp;<&nbsp;3&nbsp;i&nbsp;w"},
                    Row{"angle_bracket_before_digit_is_text", "xy <3 a b>",
                        "xy <3 a&nbsp;b>"}),
    NameOf);

// Look-ahead is bounded: a tag or comment that does not close within 64 KiB
// stands as it is for that far, and so does a stretch between two words
// that runs longer.
INSTANTIATE_TEST_SUITE_P(
    LookAhead, ConvertTextRule,
    testing::Values(Row{"tag_longer_than_look_ahead_stands_as_it_is",
                        "<a " + std::string(70000, 'x') + " i w>",
                        "<a " + std::string(70000, 'x') + " i&nbsp;w>"},
                    Row{"lines_of_a_tag_too_long_kept",
                        "<!x\n" + std::string(70000, '\n') + "i w",
                        "<!x\n" + std::string(65533, '\n') + " i&nbsp;w"},
                    Row{"blanks_longer_than_look_ahead_kept",
                        Lines({"kot i" + std::string(70000, ' '), "pies"}),
                        "kot i" + std::string(70000, ' ') + " pies"},
                    Row{"tags_longer_than_look_ahead_end_the_run",
                        "w" + std::string(70000 / 3, ' ') + "<b>" +
                            [] {
                              // The lambda is called on the spot, so the row can build a long text
                              // inside its own initializer. The sizes matter together: 70000 / 3
                              // gives 23333 blanks, and the tags with the one before them take
                              // 60003 bytes. Each is below the 65536 bytes of the look-ahead, but
                              // with the space before "domu" the stretch between the two words is
                              // 83337 bytes.
                              std::string tags;
                              // Adds 20000 tags of 3 bytes, 60000 bytes in all. With far fewer of
                              // them the stretch would fit into the look-ahead, and "w" would be
                              // tied to "domu" through the tags, as gaps_split_by_tags_tied_as_one
                              // shows for a short text.
                              for (int i = 0; i < 20000; ++i) tags += "<b>";
                              // Returned as a std::string, so that the plus signs around the call
                              // join strings.
                              return tags;
                            }() +
                            " domu",
                        "w" + std::string(70000 / 3, ' ') + "<b>" +
                            [] {
                              // The expected text is the input over again: past the look-ahead "w"
                              // is not tied although it is a one-character word, and all 23333
                              // blanks stay instead of shrinking into one entity.
                              std::string tags;
                              // The count has to match the loop of the input above, since not a
                              // single tag may be lost or added.
                              for (int i = 0; i < 20000; ++i) tags += "<b>";
                              return tags;
                            }() +
                            " domu"}),
    NameOf);

// Line breaks: LF, CRLF and a lone CR each end a line of the join.
INSTANTIATE_TEST_SUITE_P(
    LineBreaks, ConvertTextRule,
    testing::Values(Row{"lf_ends_a_line", "kot\npies", "kot pies"},
                    Row{"crlf_is_one_break", "kot\r\npies\r\n", "kot pies"},
                    Row{"lone_cr_is_a_break", "kot\rpies", "kot pies"},
                    Row{"mixed_breaks_and_blank_lines_vanish",
                        "kot\r\r\n\n\rpies", "kot pies"},
                    Row{"tie_crosses_crlf", "kot i\r\npies", "kot i&nbsp;pies"},
                    Row{"tie_crosses_lone_cr", "kot i\rpies",
                        "kot i&nbsp;pies"}),
    NameOf);

// Without markup every '<' and '&' is a character of the text; gaps,
// no-break spaces and marks work the same.
class PlainRule : public testing::TestWithParam<Row> {};

// A fixture apart from ConvertTextRule, because the same text may have another right answer
// without markup. In "Kot", a bold "i" and "pies", the default options see a one-character word
// and tie it; here the letter and its two tags are a word of 8 characters, and the gap stays.
TEST_P(PlainRule, GivesExpectedText) {
  // With kPlain an entity already in the text is no boundary either. In reference_is_text the "w",
  // the 6 bytes of the entity and the "a" are one word of 8 characters, so the space before "b"
  // stays, where entity_bounds_words expects a tie. A real no-break space character still ends a
  // word in both modes.
  EXPECT_EQ(lumvik::ConvertText(GetParam().text, kPlain), GetParam().expected);
}

// The first row follows the words through what would be two tags. The "a" is tied to "b" with its
// closing bracket, which makes that a word of two characters, so the gap after it stays. The
// opening pre tag and the "x" make a word of 6 characters, which leaves the next gap alone. The
// second "a" stands by itself and is tied across both line feeds to what follows, though with
// markup the content of pre would pass untouched.
INSTANTIATE_TEST_SUITE_P(
    Plain, PlainRule,
    testing::Values(
        Row{"ties_inside_what_looks_like_markup",
            "<input a b> <pre>x a\n\nb</pre>",
            "<input a&nbsp;b> <pre>x a&nbsp;b</pre>"},
        Row{"tag_is_part_of_the_word", "Kot <b>i</b> pies",
            "Kot <b>i</b> pies"},
        Row{"reference_is_text", "w&nbsp;a b", "w&nbsp;a b"},
        Row{"ampersand_reference_is_five_characters", "kot &amp; pies",
            "kot &amp; pies"},
        Row{"gap_run_and_opening_mark", "(w  domu)", "(w&nbsp;domu)"},
        Row{"no_break_space_bounds_words", "w\u00A0a b", "w\u00A0a&nbsp;b"},
        Row{"closing_mark", "z dwoma ? Nie", "z&nbsp;dwoma&nbsp;? Nie"},
        Row{"gap_after_hyphen_stays", "ab - ? cd Styx- : cd",
            "ab&nbsp;- ? cd Styx- : cd"},
        Row{"code_element_is_text", "ab <kbd>M</kbd> cd", "ab <kbd>M</kbd> cd"},
        Row{"control_codes_at_a_line_end_kept", "e \x02\x07\nb\n",
            "e&nbsp;\x02\x07 b"}),
    NameOf);

// With kept lines, as the window's HTML: a tie joins two lines, and every
// other line stays as it was.
class KeptLinesRule : public testing::TestWithParam<Row> {};

// The same input can differ from the joined result only in its lines. The text of
// control_codes_at_a_line_end_kept also stands in the ControlCodes and Plain tables: there the
// break before "b" becomes a space and the final one goes, while here both stay, and the tie after
// "e" is the same in all three.
TEST_P(KeptLinesRule, GivesExpectedText) {
  // A tie uses up the whole gap, line breaks included. In
  // blanks_and_blank_lines_around_the_tie_go, the two blanks, two line feeds and two blanks
  // between "i" and "pies" become one entity. The break after "pies" stays because that word is
  // longer than one character, and the "a" before the last break stays because no word follows it.
  EXPECT_EQ(lumvik::ConvertText(GetParam().text, kKeptLines),
            GetParam().expected);
}

// These texts spell out their line breaks instead of using Lines, as the breaks themselves are
// compared here, and a text may end without one. In byte_order_mark_passes the literal is split
// after the mark on purpose: a hex escape takes in every hex digit that follows, so an "a" written
// right after BF would become part of the escape. Where a tag splits a gap, the entity goes into
// the first part and the rest is dropped, so in gap_split_by_tag_and_line_break it lands inside
// the bold element and the line feed goes.
INSTANTIATE_TEST_SUITE_P(
    KeptLines, KeptLinesRule,
    testing::Values(Row{"word_at_line_end_tied_to_next_line", "kot i\npies\n",
                        "kot i&nbsp;pies\n"},
                    Row{"blanks_and_blank_lines_around_the_tie_go",
                        "kot i  \n\n  pies\nto a\n", "kot i&nbsp;pies\nto a\n"},
                    Row{"layout_of_markup_kept", "<p>\n  Kot w domu\n</p>\n",
                        "<p>\n  Kot w&nbsp;domu\n</p>\n"},
                    Row{"dash_starting_a_line_tied_to_the_line_before",
                        "tak\n- nie\n", "tak&nbsp;- nie\n"},
                    Row{"indentation_and_blank_lines_kept",
                        "  to a bc\n\n\nkoniec\n",
                        "  to a&nbsp;bc\n\n\nkoniec\n"},
                    Row{"crlf_kept", "kot\r\ni w\r\n", "kot\r\ni&nbsp;w\r\n"},
                    Row{"no_final_line_break_added", "a b", "a&nbsp;b"},
                    Row{"byte_order_mark_passes",
                        "\xEF\xBB\xBF"
                        "a b\n",
                        "\xEF\xBB\xBF"
                        "a&nbsp;b\n"},
                    Row{"blank_text_kept", "\n \n", "\n \n"},
                    Row{"inline_tag_at_line_end", "<b>w</b>\n  domu\n",
                        "<b>w</b>&nbsp;domu\n"},
                    Row{"gap_split_by_tag_and_line_break", "<b>w </b>\n domu\n",
                        "<b>w&nbsp;</b>domu\n"},
                    Row{"run_within_a_line_tied_whole", "kot i   pies\n",
                        "kot i&nbsp;pies\n"},
                    Row{"no_tie_before_a_block_tag", "<p>kot i\n</p>\n",
                        "<p>kot i\n</p>\n"},
                    Row{"gap_of_blocks_before_a_block_tag_kept",
                        "Kotek i" + std::string(150, ' ') + "\n</p>\nKotek\n",
                        "Kotek i" + std::string(150, ' ') + "\n</p>\nKotek\n"},
                    Row{"no_tie_after_a_block_tag", "i\n<p>w domu</p>",
                        "i\n<p>w&nbsp;domu</p>"},
                    Row{"no_tie_across_a_line_after_a_hyphen", "Styx-\n: cd\n",
                        "Styx-\n: cd\n"},
                    Row{"one_character_element_at_line_end",
                        "ab <kbd>M</kbd>\n  cd\n", "ab <kbd>M</kbd>&nbsp;cd\n"},
                    Row{"control_codes_at_a_line_end_kept", "e \x02\x07\nb\n",
                        "e&nbsp;\x02\x07\nb\n"},
                    Row{"control_code_at_a_line_end_is_a_one_character_word",
                        "kot \x02 \n  b\n", "kot \x02&nbsp;b\n"},
                    Row{"control_code_alone_on_a_line_tied_to_the_next",
                        "kot\n\x07\n\npies\n", "kot\n\x07&nbsp;pies\n"}),
    NameOf);

// Converting a result again changes nothing, also past the look-ahead.
class SecondConversion : public testing::TestWithParam<Row> {};

// Compares the output with itself converted once more, so it holds whatever the first result is;
// whether that result is right is for the other fixtures to show. The property rests on the
// conversion reading its own entities as ends of words, and on every tie it can make being made in
// the first pass.
TEST_P(SecondConversion, ChangesNothing) {
  // Joined and kept lines are tried in turn, because they rewrite line breaks differently and a
  // text may be stable in one mode only. Each pass starts again from the text of the row, so the
  // result of one mode never feeds the other. Texts without markup are not tried here.
  for (const lumvik::Options& options : {lumvik::Options{}, kKeptLines}) {
    // Kept in a variable because it is both the input of the second conversion and the text to
    // compare with. Both calls must take the same options: converting a kept-lines result with
    // joined lines would rightly change its breaks.
    const std::string once = lumvik::ConvertText(GetParam().text, options);
    // EXPECT_EQ and not ASSERT_EQ, so that a failure with joined lines still lets the loop go on
    // to kept lines.
    EXPECT_EQ(lumvik::ConvertText(once, options), once);
  }
}

// The rows pick places where a first pass could leave work for a second. With joined lines, the
// 70000 blanks of blanks_too_long_at_a_line_end stay and the line break adds a space; the 70001
// blanks are still beyond the look-ahead of 65536 bytes, so the next pass must leave "i" untied as
// well. After a tag that is too long, the point where the look-ahead gives up must fall on the
// same byte both times, or line feeds kept once would be joined the next time. The third field is
// empty because the test compares nothing with it.
INSTANTIATE_TEST_SUITE_P(
    Results, SecondConversion,
    testing::Values(
        Row{"comment_past_a_tag_too_long",
            "<![CDATA[x" + std::string(70000, '\n') + "<!-- a\nb > i\nw -->",
            ""},
        Row{"word_after_a_tag_too_long",
            "<!x" + std::string(70000, '\n') + "i w  z\n\n a", ""},
        Row{"raw_element_open_at_the_end", "tekst\n<pre>\nx = 1\n", ""},
        Row{"blanks_too_long_at_a_line_end",
            "kot i" + std::string(70000, ' ') + "\n\npies i w", ""},
        Row{"one_character_elements",
            "ab <kbd>M</kbd> cd <code>&amp;</code> <samp>?</samp> <kbd>x", ""},
        Row{"gaps_after_dashes", "ab - ? cd Styx- : &ndash; ! w &mdash; ?", ""},
        Row{"control_codes_at_line_ends",
            "e \x02\x07\nb\n\x07\n w\n\x0b\fi \x01\n\x02<kbd>\x03</kbd>\n",
            ""}),
    NameOf);

}  // namespace
