// Writes the benchmark's prose of the given size to standard output: real
// prose when fortunes-pl is installed, with --synthetic the generated text,
// with --html an HTML page, with --help-pages the help pages installed and
// with --help-text their text. --source names the prose it gives.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "help_pages.h"
#include "html_page.h"
#include "prose.h"
#include "synthetic_prose.h"

int main(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (first == "--source") {
    std::printf("%.*s\n", static_cast<int>(ProseSource().size()),
                ProseSource().data());
    return 0;
  }
  const std::string_view kind = argc > 2 ? argv[2] : "";
  if (argc < 2 || argc > 3 ||
      (argc == 3 && kind != "--synthetic" && kind != "--html" &&
       kind != "--help-pages" && kind != "--help-text")) {
    std::fprintf(
        stderr,
        "usage: prose_text BYTES [--synthetic | --html | --help-pages | "
        "--help-text]\n"
        "       prose_text --source\n");
    return 2;
  }
  const std::size_t size = std::strtoull(argv[1], nullptr, 10);
  const std::string text = kind == "--html"         ? HtmlPage(size)
                           : kind == "--synthetic"  ? SyntheticProse(size)
                           : kind == "--help-pages" ? HelpPages(size)
                           : kind == "--help-text"  ? TextOf(HelpPages(size))
                                                    : Prose(size);
  if (text.empty() && size > 0) {
    std::fprintf(stderr,
                 "prose_text: no help pages: install libreoffice-help-pl or "
                 "kicad-doc-pl\n");
    return 1;
  }
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                 std::fflush(stdout) == 0
             ? 0
             : 1;
}
