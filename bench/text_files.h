#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// A file's bytes, or none when it cannot be read.
std::string FileContents(const std::filesystem::path& path);

// text over and over, up to size bytes; none when text is empty.
std::string RepeatedTo(const std::string& text, std::size_t size);
