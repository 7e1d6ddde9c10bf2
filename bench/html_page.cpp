#include "html_page.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <string_view>
#include <utility>

#include "distributions.h"
#include "prose.h"

namespace {

// The markup of a real page: the body of KiCad's Polish manual of its page
// layout editor (kicad-doc-pl, pl_editor.html; its style sheet left out, as
// a copy carries none), as bench/text_statistics --html measures it: 56% of
// the bytes in tags, 41 tags and 15 attributes per KB, 24 line feeds and 0.3
// entities per KB. The page is built from its blocks, each as often as
// there, with the benchmark's prose in them; built so, it has 54% of its
// bytes in tags, 36 tags and 13 attributes per KB, 21 line feeds and 0.3
// entities per KB.
constexpr std::string_view kHead =
    "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"UTF-8\">\n"
    "<title>Pl_Editor</title>\n</head>\n<body class=\"book\">\n"
    "<div id=\"content\">\n";

// The blocks of the page's body, with how often each stands there. In
// them, "@" is a text run, "~" two words, "#" a name, "*" a table's row,
// "+" a list's item and "%" an item of the table of contents.
constexpr std::pair<std::string_view, double> kBlocks[] = {
    {"<div class=\"paragraph\">\n<p>@</p>\n</div>\n", 129},
    {"<li><a href=\"#format-symbols\">4. @</a>\n<ul class=\"sectlevel2\">\n"
     "%%%</ul>\n</li>\n",
     7},
    {"%", 3},
    {"<div class=\"ulist\">\n<ul>\n+++</ul>\n</div>\n", 12},
    {"<table class=\"tableblock frame-all grid-all stretch\">\n<colgroup>\n"
     "<col style=\"width: 28%;\">\n<col style=\"width: 72%;\">\n</colgroup>\n"
     "<tbody>\n****</tbody>\n</table>\n",
     9},
    {"<div class=\"imageblock\">\n<div class=\"content\">\n"
     "<img src=\"images/pl/#.png\" alt=\"#\">\n</div>\n</div>\n",
     15},
    {"</div>\n<div class=\"sect2\">\n<h3 id=\"#\">3.1. @</h3>\n", 21},
    {"</div>\n</div>\n</div>\n<div class=\"sect1\">\n<h2 id=\"#\">4. @</h2>\n"
     "<div class=\"sectionbody\">\n",
     10},
    {"<div style=\"page-break-after: always;\"></div>\n", 20},
    {"<div class=\"admonitionblock warning\">\n<table>\n<tr>\n"
     "<td class=\"icon\">\n<div class=\"title\">Warning</div>\n</td>\n"
     "<td class=\"content\">\n@\n</td>\n</tr>\n</table>\n</div>\n",
     3}};
constexpr std::string_view kTableRow =
    "<tr>\n<td class=\"tableblock halign-left valign-top\"><p "
    "class=\"tableblock\"><span class=\"image\"><img "
    "src=\"images/icons/#.png\" alt=\"#\"></span></p></td>\n<td "
    "class=\"tableblock halign-left valign-top\"><p "
    "class=\"tableblock\">@</p></td>\n</tr>\n";
constexpr std::string_view kListItem = "<li>\n<p>@</p>\n</li>\n";
constexpr std::string_view kContentsItem =
    "<li><a href=\"#format-symbols\">4.1. @</a></li>\n";

// Within the text runs, as often as there: emphasis, links, icons and
// entities.
constexpr std::pair<std::string_view, double> kInline[] = {
    {"<strong>~</strong>", 47},
    {"<em>~</em>", 8},
    {"<a href=\"#format-symbols\">~</a>", 4},
    {"<span class=\"image\"><img src=\"images/icons/#.png\" alt=\"#\"></span>",
     14},
    {"&hellip;", 13}};
// Text runs between tags in the page.
constexpr double kTextRuns = 347;

// The bytes of a text run, by percentile.
constexpr std::array<double, 6> kRunPercentiles = {10, 25, 50, 75, 90, 99};
constexpr std::array<double, 6> kRunBytes = {8, 18, 36, 76, 129, 225};

class PageWriter {
 public:
  explicit PageWriter(std::size_t size) : prose_(Prose(size)) {}

  std::string Page(std::size_t size) {
    std::string page(kHead);
    while (page.size() < size) Fill(page, kBlocks[block_(random_)].first);
    page.resize(size);
    return page;
  }

 private:
  void Fill(std::string& page, std::string_view block) {
    for (const char c : block) {
      if (c == '@') {
        TextRun(page);
      } else if (c == '~') {
        Word(page);
        page += ' ';
        Word(page);
      } else if (c == '*') {
        Fill(page, kTableRow);
      } else if (c == '+') {
        Fill(page, kListItem);
      } else if (c == '%') {
        Fill(page, kContentsItem);
      } else if (c == '#') {
        page += "page_layout";
      } else {
        page += c;
      }
    }
  }

  // Words of the prose on one line, as the page has its paragraphs, with
  // the inline markup between them.
  void TextRun(std::string& page) {
    while (true) {
      const std::size_t end =
          page.size() + static_cast<std::size_t>(AtPercent(
                            kRunPercentiles, kRunBytes, 100 * share_(random_)));
      do {
        Word(page);
        page += ' ';
      } while (page.size() < end);
      page.pop_back();
      if (share_(random_) >= kInlinePerRun) return;
      page += ' ';
      Fill(page, kInline[inline_(random_)].first);
      page += ' ';
    }
  }

  // The next word of the prose; those with '<', '>' or '&', which a page
  // would write as entities, are left out, as the page has few.
  void Word(std::string& page) {
    while (true) {
      const std::size_t start = prose_.find_first_not_of(" \t\r\n", at_);
      if (start == prose_.npos) {
        at_ = 0;
        continue;
      }
      at_ = std::min(prose_.find_first_of(" \t\r\n", start), prose_.size());
      const std::string_view word =
          std::string_view(prose_).substr(start, at_ - start);
      if (word.find_first_of("<>&") != word.npos) continue;
      page += word;
      return;
    }
  }

  static constexpr double kInlinePerRun = [] {
    double inline_ = 0;
    for (const auto& row : kInline) inline_ += row.second;
    return inline_ / kTextRuns;
  }();

  const std::string prose_;
  std::size_t at_ = 0;
  std::mt19937 random_{2016};
  std::uniform_real_distribution<double> share_{0, 1};
  std::discrete_distribution<std::size_t> block_ = Weights(kBlocks);
  std::discrete_distribution<std::size_t> inline_ = Weights(kInline);
};

}  // namespace

std::string HtmlPage(std::size_t size) { return PageWriter(size).Page(size); }
