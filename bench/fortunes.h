#pragma once

#include <string>

// The Polish texts of the fortunes-pl package as one text, each fortune a
// paragraph: its "%" separator lines become blank lines, as between the
// paragraphs of a copied text. Empty when the package is not installed.
std::string FortunesText();
