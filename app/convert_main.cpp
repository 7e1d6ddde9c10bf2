// lumvik-convert: the clipboard conversion as a filter on files or stdin.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "conversion.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: lumvik-convert [FILE]...\n"
    "Join the lines of the FILEs (or of standard input when there are none,\n"
    "or for a FILE of -) into one line, write \"&nbsp;\" in place of the "
    "space\n"
    "after every one-character word, and print the result.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

void Complain(const std::string& what, const char* why) {
  std::fprintf(stderr, "lumvik-convert: %s: %s\n", what.c_str(), why);
}

// Appends the whole stream to text; false on a read error.
bool ReadAll(std::FILE* stream, std::string& text) {
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
    text.append(buffer, got);
  return !std::ferror(stream);
}

bool Write(std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe must show as a write error, not as a silent death.
  std::signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> names;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsEnd || arg == "-" || arg.empty() || arg[0] != '-') {
      names.push_back(arg);
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "--help") {
      return Write(kUsage) && std::fflush(stdout) == 0 ? 0 : 1;
    } else if (arg == "--version") {
      return Write("lumvik-convert " LUMVIK_VERSION "\n") &&
                     std::fflush(stdout) == 0
                 ? 0
                 : 1;
    } else {
      Complain(arg, "unknown option (see --help)");
      return 2;
    }
  }
  if (names.empty()) names.push_back("-");

  // Every file is read before anything is written: a missing file gives an
  // error, never a result that silently lacks its text.
  std::vector<std::string> texts;
  for (const std::string& name : names) {
    std::string& text = texts.emplace_back();
    if (name == "-") {
      if (!ReadAll(stdin, text)) {
        Complain("standard input", std::strerror(errno));
        return 1;
      }
      continue;
    }
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) {
      Complain(name, std::strerror(errno));
      return 1;
    }
    const bool read = ReadAll(file, text);
    const int error = errno;
    std::fclose(file);
    if (!read) {
      Complain(name, std::strerror(error));
      return 1;
    }
  }

  lumvik::Converter converter;
  std::string result;
  for (std::string& text : texts) {
    // Each file ends a line, also without a final line break.
    text += '\n';
    converter.Feed(text, result);
  }
  converter.Finish(result);
  if (!result.empty()) {
    if (!Write(result) || !Write("\n") || std::fflush(stdout) != 0) {
      Complain("write error", std::strerror(errno));
      return 1;
    }
  }
  if (std::fclose(stdout) != 0) {
    Complain("write error", std::strerror(errno));
    return 1;
  }
  return 0;
}
