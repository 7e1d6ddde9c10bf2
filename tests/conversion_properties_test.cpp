#include "conversion_properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "detail/named_references.h"

namespace {

// The text as a C string literal would spell it, to paste into a test.
std::string Spelled(std::string_view text) {
  std::string spelled = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      spelled += '\\';
      spelled += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      spelled += c;
    } else {
      const char digits[] = "0123456789ABCDEF";
      spelled += "\\x";
      spelled += digits[byte >> 4];
      spelled += digits[byte & 0xF];
      spelled += "\"\"";
    }
  }
  return spelled + "\"";
}

// Texts of up to most pieces, in random order.
template <std::size_t kCount>
std::string Generated(std::mt19937& random,
                      const std::string_view (&pieces)[kCount], int most) {
  std::uniform_int_distribution<std::size_t> piece(0, kCount - 1);
  std::uniform_int_distribution<int> length(0, most);
  std::string text;
  for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
  return text;
}

// Texts made of the pieces that the rules look at.
std::string GeneratedText(std::mt19937& random) {
  static constexpr std::string_view kPieces[] = {"a",
                                                 "w",
                                                 "ó",
                                                 "kot",
                                                 "kot\npies",
                                                 " ",
                                                 "  ",
                                                 "\t",
                                                 "\n",
                                                 "\r\n",
                                                 "\r",
                                                 "-",
                                                 "|",
                                                 "\u2013",
                                                 "\u2014",
                                                 "\u2212",
                                                 "\u2009",
                                                 "&thinsp;",
                                                 "&#124;",
                                                 "(",
                                                 "\"",
                                                 "\u201E",
                                                 "\u201D",
                                                 "?",
                                                 ".",
                                                 "\u2026",
                                                 ")",
                                                 "&nbsp;",
                                                 "&",
                                                 ";",
                                                 "&amp;",
                                                 "&ndash;",
                                                 "&#8211;",
                                                 "&#x2014;",
                                                 "&#160;",
                                                 "&quot;",
                                                 "&foo;",
                                                 "&#",
                                                 "&#x",
                                                 "&#32;",
                                                 "\u00A0",
                                                 "\xFF",
                                                 "\xC3",
                                                 "\xC2",
                                                 "\xE2\x82",
                                                 "\U0001F600",
                                                 std::string_view("\0", 1),
                                                 "<b>",
                                                 "</b>",
                                                 "<span>",
                                                 "</span>",
                                                 "<o:p>",
                                                 "<br>",
                                                 "<p>",
                                                 "</p>",
                                                 "<img src=x>",
                                                 "<",
                                                 ">",
                                                 "\"",
                                                 "'",
                                                 "=",
                                                 "<p class=\"a b\">",
                                                 "<a title='x > y'>",
                                                 "<!-- a b -->",
                                                 "<!--",
                                                 "-->",
                                                 "<!DOCTYPE html>",
                                                 "<?x a ?>",
                                                 "<pre>",
                                                 "</pre>",
                                                 "<PRE>",
                                                 "</PRE >",
                                                 "<code>",
                                                 "</code>",
                                                 "<style>",
                                                 "</style>",
                                                 "<script>",
                                                 "</script>",
                                                 "</",
                                                 "<!",
                                                 "<kbd>",
                                                 "</kbd>",
                                                 "<samp>",
                                                 "</samp>",
                                                 "</KBD >",
                                                 "M"};
  return Generated(random, kPieces, 120);
}

// Longer texts mostly of words, single spaces, lines that join and short
// tags, the common case, with a rarer piece that stops it.
std::string GeneratedProse(std::mt19937& random) {
  static constexpr std::string_view kPieces[] = {
      "w ",     "z ",      "kot ",     "pies ",    "ó ",        "łąka ",
      "- ",     "\u2013 ", "| ",       "\n",       " \n",       "\n ",
      "\r\n",   "\t",      "a\n",      "<b>",      "</b>",      "<i>a",
      "</i> ",  "<a b>",   "<p>",      "<",        "< ",        ">",
      "<!--",   "-->",     "<pre>",    "</pre>",   "<x=y>",     "</",
      "&nbsp;", "\xFF",    "\xE2\x80", "        ", "kot\npies "};
  return Generated(random, kPieces, 600);
}

// Prose whose lines end in LF, CRLF or CR, with words of five letters that
// let the blocks take over, and tags with line breaks inside.
std::string GeneratedLineBreaks(std::mt19937& random) {
  static constexpr std::string_view kPieces[] = {
      "kotek ",   "pieski",  "w ",  "z ",     "i\r\n",
      "\r\n",     "\r",      "\n",  " \r\n",  "\r\n ",
      "\r\n\r\n", "\t",      "<b>", "</b>",   "<p>",
      "<a\rb>",   "<b\r\n>", "- ",  "&nbsp;", "\xC5\x82\xC4\x85ka "};
  return Generated(random, kPieces, 400);
}

// Prose with words of marks that open and close, before and after a
// letter, a mark or more, that may tie, so that the blocks look at them at
// every place in a block.
std::string GeneratedMarks(std::mt19937& random) {
  static constexpr std::string_view kPieces[] = {"kotek ",
                                                 "w ",
                                                 "(a ",
                                                 "(ab ",
                                                 "((a ",
                                                 "(- ",
                                                 "(. ",
                                                 "((",
                                                 ".a ",
                                                 ".. ",
                                                 "?! ",
                                                 ":) ",
                                                 ":-) ",
                                                 ".\xC3\xB3 ",
                                                 "(\xC3\xB3 ",
                                                 "(\xC3\xB3"
                                                 "a ",
                                                 "\xC5\xBC"
                                                 "e ",
                                                 "\xC2\xAB"
                                                 "a ",
                                                 "\"w ",
                                                 "'a' ",
                                                 ") ",
                                                 "( ",
                                                 "- ",
                                                 "\n",
                                                 " ",
                                                 "\xE2\x80\x9Ew ",
                                                 "\xE2\x80\x9D. ",
                                                 "!!!! ",
                                                 "!!!!! ",
                                                 "(a) "};
  return Generated(random, kPieces, 400);
}

// Closing marks and dashes standing or in short words after every kind of
// word end: a dash or bar, a dash of three bytes that breaks and one that
// holds, one and two letters of two bytes, stray bytes, a mark, tags after
// those and alone, and gaps of one blank or more, as the blocks tie the gap
// before them from their bits or not.
std::string GeneratedMarksAfterWords(std::mt19937& random) {
  static constexpr std::string_view kPieces[] = {"kotek",
                                                 "Styx-",
                                                 "ab|",
                                                 "od\u2013",
                                                 "tak\u2014",
                                                 "kot\xC4\x85",
                                                 "\xC5\x9B\xC4\x87",
                                                 "a\u3000",
                                                 "a\u1680",
                                                 "\x85",
                                                 "\xC5",
                                                 "ab.",
                                                 "a:",
                                                 " ",
                                                 "  ",
                                                 "\n",
                                                 " \t",
                                                 ":",
                                                 "-",
                                                 "|",
                                                 ":)",
                                                 ";]",
                                                 "?!!",
                                                 "....",
                                                 "!!!!!",
                                                 ")",
                                                 ":-)",
                                                 "\u2026",
                                                 "<b>",
                                                 "</b>",
                                                 "<p>",
                                                 "&ndash;",
                                                 "Styx-<b>",
                                                 "od\u2013</b>",
                                                 "<p><b>"};
  return Generated(random, kPieces, 500);
}

// Texts as pages and chats have them: words, gaps and tags of every kind a
// tag's bits may read, with values in quotes, names of every length, case
// and kind, short ones read at once and the same in upper case or with a
// blank, and line breaks within, raw elements around such words, closing
// marks after them and after blocks' tags, and few pieces that stop the
// blocks. Pages' tags of many values run on past one or two ends of blocks,
// with a value open across them, and values hold the other quote before a
// '>'.
std::string GeneratedPage(std::mt19937& random) {
  static constexpr std::string_view kPieces[] = {
      "w ",
      "kotek ",
      "domek ",
      "a\n",
      " ",
      "\n",
      "<p>",
      "</p>",
      "<b>",
      "</b>",
      "<br>",
      "<BR>",
      "</P >",
      "<tr>",
      "</td>",
      "</span>",
      "<strong>",
      "</nav>",
      "<h3>",
      "<kbd>",
      "<script>",
      "</style>",
      "<br\n>",
      "</p\r>",
      "<a title=\"</p><br>\">",
      "<a href=\"x\" title='y > z'>",
      "</a>",
      "<div class=\"a\" id='b'>",
      "</div>",
      "<p class = \"x\">",
      "<img src=\"a.png\" alt=\"w domu\">",
      "<jack_>",
      "<e-girl>",
      "<p@irc.pl>",
      "</p_>",
      "<H1>",
      "</h1>",
      "<blockquote>",
      "</BLOCKQUOTE>",
      "<colgroup>",
      "</ColGroup>",
      "<figcaption x>",
      "w<br/>",
      "<P/>",
      "<plaintexts>",
      "<code>",
      "</code>",
      "<pre>",
      "</pre>",
      "<a\nhref=x>",
      "<x title=\"a>",
      "<a b\"c title='d>'>",
      "<p a= \"b>\">",
      "<img src=\"media/helpimg/sc_insert.svg\" alt=\"Wstaw > Obraz\" "
      "style=\"width:0.4in\" itemprop=\"image\">",
      "<div class=\"sidebar-navigation\" id=\"toc\" data-title=\"Spis > "
      "tre\u015bci\" role=\"navigation\">",
      "<p id=\"par_id3154566\" class=\"paragraph\" dir=\"auto\" "
      "title='a \"w\" b'>",
      "<a href=\"https://example.org/koty/i/psy/w/domu\" title= \"a > b\" "
      "class=\"link\">",
      "<a b\"c title='w > a' href=\"https://example.org/koty/i/psy/w/domu\">",
      "<img alt=\"kot\nw domu\" "
      "src=\"https://example.org/obrazy/koty/i/psy/w/domu.png\">",
      "<img alt=\"w domu i w ogrodzie, z kotem i psem, pod jab\u0142oni\u0105, "
      "przy misce z mlekiem, o kt\u00f3rej mowa w tek\u015bcie obok, "
      "w sobot\u0119 i w niedziel\u0119\" src=x>",
      "<a onclick=\"go('w > domu')\">",
      "<a href=\"#_x\" class=\"link\" onclick=\"setupModules('pl'); "
      "return 'a > b' > 0\" title='\"w\" > \"a\"'>",
      "&nbsp;",
      ")",
      ": ",
      "<"};
  return Generated(random, kPieces, 600);
}

// Pages with tags as long as those a browser copies, their style spelled
// out: within the blocks' reach and past it, with '>' in a value and, in a
// block's tag, a line break.
std::string GeneratedLongTags(std::mt19937& random) {
  static const std::string kStyle = [] {
    std::string style;
    for (int n = 0; n < 12; ++n) style += "font-variant-ligatures: normal; ";
    return style;
  }();
  static const std::string kTags[] = {
      "<span style=\"" + kStyle + "\">",
      "<img alt=\"w > domu\" style=\"" + kStyle + kStyle + "\">",
      "<span style=\"" + kStyle + kStyle + kStyle + "\">",
      "<div title='" + kStyle + "\n" + kStyle + "'>"};
  static const std::string_view kPieces[] = {
      "w ",   "kotek ", "domek ", " ",      "\n",     "</span>", "<p>",
      "</p>", "</div>", kTags[0], kTags[1], kTags[2], kTags[3]};
  return Generated(random, kPieces, 120);
}

// Pages with character references and control codes in and between words:
// references of every class and those the blocks leave to the line joiner,
// the form feed, a blank of its own, and the other codes, which are drawn;
// beside tags, marks and words of five letters that let the blocks take
// over.
std::string GeneratedWordStops(std::mt19937& random) {
  static constexpr std::string_view kPieces[] = {
      "kotek ",   "domek",   " ",       "\n",       "w ",      "<b>",
      "</b>",     "<p>",     "</p>",    "&hellip;", "&amp;",   "&lt;",
      "&bdquo;",  "&rdquo;", "&#8230;", "&#x41;",   "&ndash;", "&mdash;",
      "&nbsp;",   "&#32;",   "&#10;",   "&shy;",    "&quot;",  "&#0;",
      "&#150;",   "&amp",    "&zzz;",   "- ",       "( ",      ") ",
      "\xC5\x82", "\x85",    "&",       "\x01",     "\x07 ",   "\f",
      "\v",       "\x1B",    {"\0", 1}, "<b\x02>",  "\x7F"};
  return Generated(random, kPieces, 500);
}

// Each text is also fed in four blocks, split at random.
void CheckGenerated(std::string (*generate)(std::mt19937&), unsigned seed,
                    int count) {
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    const std::string text = generate(random);
    std::uniform_int_distribution<std::size_t> at(0, text.size());
    std::vector<std::size_t> splits = {at(random), at(random), at(random)};
    std::sort(splits.begin(), splits.end());
    const std::string broken = lumvik::testing::BrokenProperty(text, splits);
    ASSERT_EQ(broken, "") << "for the text " << Spelled(text);
  }
}

TEST(ConversionProperties, HoldForGeneratedTexts) {
  CheckGenerated(GeneratedText, 20160602, 20000);
}

TEST(ConversionProperties, HoldForGeneratedProse) {
  CheckGenerated(GeneratedProse, 2016, 3000);
}

TEST(ConversionProperties, HoldForEveryLineBreak) {
  CheckGenerated(GeneratedLineBreaks, 1310, 2000);
}

TEST(ConversionProperties, HoldForGeneratedMarks) {
  CheckGenerated(GeneratedMarks, 1918, 2000);
}

TEST(ConversionProperties, HoldForMarksAfterEveryWordEnd) {
  CheckGenerated(GeneratedMarksAfterWords, 2013, 2000);
}

TEST(ConversionProperties, HoldForGeneratedPages) {
  CheckGenerated(GeneratedPage, 2026, 3000);
}

TEST(ConversionProperties, HoldForTagsAsLongAsABrowserCopies) {
  CheckGenerated(GeneratedLongTags, 550, 300);
}

TEST(ConversionProperties, HoldForReferencesAndControlCodes) {
  CheckGenerated(GeneratedWordStops, 8230, 3000);
}

// Every name a browser knows, and the names a byte off from each, a prefix,
// a longer name and one in the other case, which a browser knows only when
// they are other names: each reference a word between one-letter words.
TEST(ConversionProperties, HoldForEveryNamedReference) {
  for (const lumvik::detail::NamedReference& named :
       lumvik::detail::kNamedReferences) {
    const std::string name(named.name);
    std::string otherCase = name;
    otherCase[0] ^= 0x20;
    std::string text;
    for (const std::string& word :
         {name, name.substr(0, name.size() - 1), name + "x", otherCase})
      text += "w &" + word + "; a\n";
    const std::string broken =
        lumvik::testing::BrokenProperty(text, {text.size() / 2});
    ASSERT_EQ(broken, "") << "for the text " << Spelled(text);
  }
}

// Texts the fuzzer found, each named after what it showed.
TEST(ConversionProperties, HoldForFoundTexts) {
  static constexpr struct {
    const char* rule;
    std::string_view text;
  } kFound[] = {
      {"a tie after '=' closes a tag, and a pre opens at the end",
       "<o a \n= \"><pre>x"},
      {"two references side by side are two characters of one word",
       "kotek &bdquo;&quot; omeke"},
      {"a stop in the padding past the text is no reference",
       "\x02zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz w zzzzzzzzzzzz"},
  };
  for (const auto& found : kFound) {
    const std::string broken =
        lumvik::testing::BrokenProperty(found.text, {found.text.size() / 2});
    EXPECT_EQ(broken, "") << found.rule;
  }
}

// A byte-order mark opens the text, also when it comes in pieces.
TEST(ConversionProperties, HoldForAByteOrderMarkInPieces) {
  static constexpr std::string_view kMarked[] = {
      "\xEF\xBB\xBFw domu", "\xEF\xBB\xBF\n\ni kot", "\xEF\xBB w domu",
      "\xEF\xBBx a b", "\xEF\xBB\xBF"};
  for (const std::string_view text : kMarked) {
    for (const std::size_t cut : {1, 2}) {
      const std::string broken = lumvik::testing::BrokenProperty(text, {cut});
      EXPECT_EQ(broken, "") << "cut at " << cut;
    }
  }
}

// Texts with a place where a part could start (a line feed with two letters
// on each side, or in markup a tag's end before it and a block's tag after
// it) where the text before it does not end in text, or where a place like
// it would be tied across; each is cut into parts at every such place.
TEST(ConversionProperties, HoldAtCutsInHardPlaces) {
  static constexpr struct {
    const char* place;
    std::string_view text;
  } kCuts[] = {
      {"inside a tag's quoted value", "kot <a title=\"ab\ncd\">w</a> domu"},
      {"inside a tag that never closes", "kot i <a bb\ncd\nef"},
      {"inside a comment", "kot w <!-- ab\ncd --> i domu"},
      {"inside a raw element", "<pre>w\nab\ncd\n</pre>i w domu\nab\ncd"},
      {"inside a raw element that never closes", "kot i\n<pre>x\nab\ncd"},
      {"inside code, a word of its own", "w <code>ab\ncd</code> i domu"},
      {"after a reference", "w &ndash;ab\ncd &amp;ab\ncd"},
      {"after a no-break space", "i&nbsp;ab\ncd i\u00A0ab\ncd"},
      {"after blanks after a one-character word", "kot w \t\nab\ncd\nef"},
      {"before a standing dash", "kot ab\ncd - ef\ngh"},
      {"before a standing closing mark", "kot ab\ncd ? ef\ngh"},
      {"after a CRLF and a lone CR", "w ab\r\ncd\ref\ngh i"},
      {"at CRLFs after a one-character word and an empty line",
       "kot i \r\nab\r\ncd w\r\n\r\nab\r\ncd"},
      {"after an inline tag", "<b>w</b>ab\ncd <i>i</i>\nab\ncd"},
      {"after a block tag", "<p>a</p>ab\ncd</p>\nab\ncd"},
      {"between block tags", "<p>w domu</p>\n<p>a kot</p>\r\n<li>i tak"},
      {"before a block tag after an inline tag",
       "kot <b>w</b>\n<p>domu</p>\n<li>z</li> <b>\n<br>a b"},
      {"before an inline tag and a standing dash",
       "<p>kot ab</b>\n<b>- cd</b>\n<i>? ef"},
      {"before a block tag inside a comment", "kot <!-- <b>\n<p> --> i domu"},
      {"before a block tag inside a tag's quoted value",
       "<a title=\"<b>\n<p>\">w</a> domu"},
      {"before a block tag inside a raw element",
       "<pre><b>\n<p>a b</pre> w domu\n<p>i"},
      {"before a raw element's tag", "<p>a</p>\n<pre>a\nb</pre>\n<p>w x"},
      {"after a one-character word in an inline tag",
       "kot ab <b>i</b>\n<b>domu</b>\n<p>a"},
      {"before a dash after a '>' of text", "kot ab ->\n- cd ef\n<p>g"},
      {"between block tags on one line",
       "<p>w domu</p> <p>a kot</p> <li>i tak"},
      {"at a space before a block tag inside a comment or a value",
       "<a title=\"<b> <p>\">w</a> <!-- <b> <p> --> i domu</p> <p>a b"},
      {"at a space before an inline tag", "<p>kot ab</b> <b>- cd</b> <i>? ef"},
      {"before a block tag after blanks", "kot w</b>  \n<p>a b</p> \n<p>i"},
  };
  for (const auto& cut : kCuts) {
    const std::string broken = lumvik::testing::BrokenProperty(cut.text, {0});
    EXPECT_EQ(broken, "") << cut.place;
  }
}

// The conversion in two blocks, split at every position, equals the whole;
// the rest of the properties hold for each text.
TEST(ConversionProperties, HoldForEveryBlockBoundary) {
  std::mt19937 random(1966);
  for (int i = 0; i < 300; ++i) {
    const std::string text = GeneratedText(random);
    ASSERT_EQ(lumvik::testing::BrokenProperty(text), "")
        << "for the text " << Spelled(text);
    for (std::size_t split = 0; split <= text.size(); ++split) {
      const std::string broken = lumvik::testing::BrokenInBlocks(text, {split});
      ASSERT_EQ(broken, "")
          << "for the text " << Spelled(text) << " split at " << split;
    }
  }
}

}  // namespace
