#pragma once

#include <cstddef>
#include <string>

// Polish-like prose of the given size in bytes, in lines of about 70 bytes,
// about one word in ten having one letter, as in ordinary Polish text.
std::string Prose(std::size_t size);

// The same prose as an HTML page of the given size: paragraphs with
// attributes and inline tags, comments, a style sheet, and pre blocks.
std::string HtmlPage(std::size_t size);
