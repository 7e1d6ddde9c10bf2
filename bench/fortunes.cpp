/*
 * Reads the fortune files of one folder into strings, keeping those that are well-formed UTF-8,
 * and turns their separator lines into blank ones. Utf8Files picks and checks the files,
 * Paragraphs rewrites each, and FortunesText joins the results in path order. Nothing is cached,
 * so each call reads the folder again.
 */
#include "fortunes.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

#include "text_files.h"

namespace {

constexpr std::string_view kFolder = "/usr/share/games/fortunes/pl";

// Checks lead and continuation bytes only, not the code points they make. An ISO-8859-2 "ą", 0xB1,
// matches no lead pattern, so length is 0 and the text is refused.
bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
        return false;
    at += length;
  }
  return true;
}

// Each fortune file in UTF-8: some releases put it in NAME.u8 beside an
// ISO-8859-2 NAME, others leave NAME.u8 empty and NAME in UTF-8.
std::vector<std::string> Utf8Files() {
  std::vector<std::filesystem::path> names;
  // With an error code, a missing folder gives an empty range instead of an exception.
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(kFolder, error)) {
    const auto& path = entry.path();
    if (entry.is_regular_file() && path.extension() != ".dat" &&
        path.extension() != ".u8")
      names.push_back(path);
  }
  // Directory order is unspecified; sorting keeps the joined text the same between runs.
  std::sort(names.begin(), names.end());
  std::vector<std::string> files;
  for (const auto& name : names) {
    std::string text = FileContents(name.string() + ".u8");
    if (text.empty()) text = FileContents(name);
    if (IsValidUtf8(text)) files.push_back(std::move(text));
  }
  return files;
}

// Its "%" lines as blank lines, and a line feed at its end.
std::string Paragraphs(std::string_view file) {
  std::string text;
  while (!file.empty()) {
    // Without a line feed find gives npos, so the minimum takes the rest: for "ab", min(npos, 1) +
    // 1 = 2.
    const std::size_t end = std::min(file.find('\n'), file.size() - 1) + 1;
    const std::string_view line = file.substr(0, end);
    text += line == "%\n" ? "\n" : line;
    file.remove_prefix(end);
  }
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

}  // namespace

std::vector<std::string> FortuneFiles() {
  std::vector<std::string> files = Utf8Files();
  for (std::string& file : files) file = Paragraphs(file);
  return files;
}

std::string FortunesText() {
  std::string text;
  for (const std::string& file : FortuneFiles()) text += file;
  return text;
}
