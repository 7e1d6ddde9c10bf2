// Writes generated Polish prose of the given size to standard output, or,
// with --html, the same prose as an HTML page dense with markup.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "prose.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: prose BYTES [--html]\n");
    return 2;
  }
  const std::size_t size = std::strtoull(argv[1], nullptr, 10);
  const bool html = argc > 2 && std::string_view(argv[2]) == "--html";
  const std::string text = html ? HtmlPage(size) : Prose(size);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                 std::fflush(stdout) == 0
             ? 0
             : 1;
}
