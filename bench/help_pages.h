#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Real markup of the given size: the bodies of LibreOffice's Polish help
// pages (libreoffice-help-pl) and of KiCad's Polish manuals (kicad-doc-pl)
// over and over, without their scripts and style sheets, which a copy of
// them carries none of. Empty when neither package is installed.
std::string HelpPages(std::size_t size);

// The same passages as their plain text holds them: the bytes outside the
// tags and comments.
std::string TextOf(std::string_view page);
