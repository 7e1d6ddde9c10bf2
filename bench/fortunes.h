#pragma once

#include <string>
#include <vector>

// The Polish texts of the fortunes-pl package as one text, each fortune a
// paragraph: its "%" separator lines become blank lines, as between the
// paragraphs of a copied text. Empty when the package is not installed.
std::string FortunesText();

// The same, file by file.
std::vector<std::string> FortuneFiles();
