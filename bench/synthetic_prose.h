#pragma once

#include <cstddef>
#include <string>

// Generated text of the given size in bytes with the figures of real Polish
// prose: its lines, words, one-character words, marks, blanks and tags.
std::string SyntheticProse(std::size_t size);
