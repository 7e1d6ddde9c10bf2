#include "text_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

std::string FileContents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::string RepeatedTo(const std::string& text, std::size_t size) {
  std::string repeated;
  if (text.empty()) return repeated;
  repeated.reserve(size);
  while (repeated.size() < size)
    repeated.append(text, 0, std::min(text.size(), size - repeated.size()));
  return repeated;
}
