#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Real Polish prose of the given size in bytes: the fortunes-pl files over
// and over, or, when the package is not installed, generated text with
// their figures.
std::string Prose(std::size_t size);

// Which of the two Prose gives: "fortunes-pl" or "synthetic".
std::string_view ProseSource();
