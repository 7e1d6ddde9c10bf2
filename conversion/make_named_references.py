#!/usr/bin/python3
"""Writes named_references.cpp: the named character references of
HTML that end in a semicolon, from Python's copy of the HTML standard's
list (html.entities.html5). Usage: make_named_references.py > FILE"""

import html.entities

HEAD = """// Made by make_named_references.py from the HTML standard's list of named
// character references, the ones that end in a semicolon.
#include "detail/named_references.h"

namespace lumvik::detail {

const NamedReference kNamedReferences[kNamedReferenceCount] = {
"""

TAIL = """};

}  // namespace lumvik::detail
"""


def main():
    entries = sorted((name[:-1], ord(text[0]))
                     for name, text in html.entities.html5.items()
                     if name.endswith(";"))
    print(HEAD, end="")
    for name, code in entries:
        print('    {"%s", 0x%X},' % (name, code))
    print(TAIL, end="")


if __name__ == "__main__":
    main()
