// lumvik-convert: the clipboard conversion as a filter on files or stdin.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "conversion.h"
#include "in_place.h"
#include "io.h"
#include "lumvik_identity.h"
#include "report.h"
#include "temporary_file.h"
#include "to_standard_output.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: lumvik-convert [OPTION]... [FILE]...\n"
    "Write \"&nbsp;\" in place of the space after every one-character word\n"
    "of the FILEs (or of standard input when there are none, or for a FILE\n"
    "of -), so that a browser never ends a line with such a word. A dash or\n"
    "bar standing alone is tied to the word before it instead. The lines are\n"
    "joined into one, and the result is printed.\n"
    "\n"
    "HTML markup passes as it stands: tags, attributes, comments, and the\n"
    "content of pre, code, kbd, samp, textarea, script and style, with their\n"
    "line breaks. A tag or comment that does not close within 64 KiB is text.\n"
    "\n"
    "  --plain         take the text as plain text: no markup is recognised\n"
    "                    printf 'a <b i c\\n' | lumvik-convert --plain\n"
    "  --keep-lines    keep the text's own lines; a one-character word at a\n"
    "                  line's end is tied to the next line, joining the two\n"
    "                    lumvik-convert --keep-lines page.html >out.html\n"
    "  -i, --in-place  convert each FILE and replace it, keeping its owner,\n"
    "                  mode, ACL and extended attributes; a file that the\n"
    "                  conversion leaves unchanged is not rewritten\n"
    "                    lumvik-convert -i --keep-lines site/*.html\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Text that is not UTF-8 (a UTF-16 or UTF-32 byte-order mark, a NUL byte)\n"
    "is refused.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file could not be read or written\n"
    "or was refused, 2 for a wrong option.\n";

bool Print(std::string_view text) {
  return lumvik::filter::WriteAll(STDOUT_FILENO, text);
}

}  // namespace

using lumvik::filter::ReportError;

int main(int argc, char** argv) try {
  // A closed pipe must show as a write error, not as a silent death.
  std::signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> names;
  lumvik::Options options;
  bool inPlace = false;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsEnd || arg == "-" || arg.empty() || arg[0] != '-') {
      names.push_back(arg);
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "--plain") {
      options.markup = false;
    } else if (arg == "--keep-lines") {
      options.lineBreaks = lumvik::LineBreaks::kKeep;
    } else if (arg == "-i" || arg == "--in-place") {
      inPlace = true;
    } else if (arg == "--help") {
      return Print(kUsage) ? 0 : 1;
    } else if (arg == "--version") {
      return Print("lumvik-convert " LUMVIK_VERSION "\n") ? 0 : 1;
    } else {
      ReportError(arg, "unknown option (see --help)");
      return 2;
    }
  }

  if (inPlace) {
    if (names.empty()) {
      ReportError("--in-place", "no FILE given (see --help)");
      return 2;
    }
    lumvik::filter::TemporaryFile::RemoveOnSignals();
    bool allDone = true;
    for (const std::string& name : names) {
      if (name == "-") {
        ReportError(lumvik::filter::kStandardInput, "cannot be replaced");
        allDone = false;
      } else {
        allDone &= lumvik::filter::ConvertInPlace(name, options);
      }
    }
    return allDone ? 0 : 1;
  }

  if (names.empty()) names.push_back("-");
  return lumvik::filter::ConvertToStandardOutput(names, options);
} catch (const std::bad_alloc&) {
  std::fputs("lumvik-convert: out of memory\n", stderr);
  return 1;
}
