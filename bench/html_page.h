#pragma once

#include <cstddef>
#include <string>

// The benchmark's prose as an HTML page of the given size.
std::string HtmlPage(std::size_t size);
