/*
 * Joins the bodies of the installed HTML help pages into one text and, separately, strips the
 * markup from a page. AllPages walks the folders, sorts the paths and runs each file through Body;
 * HelpPages repeats the result to the size asked, and TextOf can then be applied to it.
 */
#include "help_pages.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "text_files.h"

namespace {

constexpr std::string_view kFolders[] = {"/usr/share/libreoffice/help/pl/text",
                                         "/usr/share/doc/kicad/help/pl"};

// The page from its body on, each script and style sheet left out.
std::string Body(std::string_view page) {
  // Without a body tag find gives npos, and the minimum empties the page.
  page.remove_prefix(std::min(page.find("<body"), page.size()));
  std::string body;
  for (;;) {
    const std::size_t script = page.find("<script");
    const std::size_t style = page.find("<style");
    // npos is the largest value, so this is the nearer of the two, or npos when neither is left.
    const std::size_t open = std::min(script, style);
    body += page.substr(0, open);
    if (open == page.npos) return body;
    const std::string_view close = open == script ? "</script>" : "</style>";
    const std::size_t end = page.find(close, open);
    if (end == page.npos) return body;
    page.remove_prefix(end + close.size());
  }
}

const std::string& AllPages() {
  // Built on the first call and kept, so later calls read no files.
  static const std::string pages = [] {
    std::vector<std::filesystem::path> paths;
    for (const std::string_view folder : kFolders) {
      std::error_code error;
      for (auto it =
               std::filesystem::recursive_directory_iterator(folder, error);
           !error && it != std::filesystem::recursive_directory_iterator();
           it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".html")
          paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    std::string all;
    for (const auto& path : paths) all += Body(FileContents(path));
    return all;
  }();
  return pages;
}

}  // namespace

std::string HelpPages(std::size_t size) { return RepeatedTo(AllPages(), size); }

std::string TextOf(std::string_view page) {
  std::string text;
  text.reserve(page.size() / 2);
  while (!page.empty()) {
    const std::size_t open = page.find('<');
    text += page.substr(0, open);
    if (open == page.npos) break;
    // A comment may hold '>' itself, so it ends only at "-->".
    const bool comment = page.substr(open, 4) == "<!--";
    const std::size_t end = page.find(comment ? "-->" : ">", open);
    if (end == page.npos) break;
    page.remove_prefix(end + (comment ? 3 : 1));
  }
  return text;
}
