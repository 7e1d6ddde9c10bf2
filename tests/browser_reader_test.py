#!/usr/bin/python3
"""What a reader sees of real Polish prose converted by lumvik-convert,
lines joined and with --keep-lines, each paragraph on its own, in headless
Chromium at 31 widths from 200 to 800 px: no line that wrapping starts with
a no-break space, at most 5 one-character words (behind opening brackets
and quotes too) at the end of a line that the paragraph goes on after, no
paragraph whose visible text changed, and nothing that a second conversion
changes.

The paragraphs: fortunes of Debian's fortunes-pl (reader_prose.txt, plain
text, written into the page as HTML text; GPL-2+, the LinuxPL and PLD
teams), paragraphs of LibreOffice's Polish help (MPL-2.0, LibreOffice
contributors) and KiCad's Polish manuals (GPL-3+, KiCad Developers), as
reader_pages.html, and a passage for each kind of gap that a reader sees
(reader_cases.html). Each file holds its paragraphs as fortune(6) does.
Usage: browser_reader_test.py LUMVIK-CONVERT"""

import os
import sys

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "browser")
sys.path.insert(0, here)
from chromium import WIDTHS  # noqa: E402
from lumvik_convert import convert_each  # noqa: E402
from reader_view import Figures, measure, plain_to_html, read_units  # noqa: E402
from tie_rules import join_lines, tie  # noqa: E402

MODES = [("joined", []), ("keep-lines", ["--keep-lines"])]
MOST_SHORT_ENDS = 5
BYTEWISE = "bytewise ties"


def summary(figures):
    return ("%d lines start with U+00A0, %d one-character words end one, "
            "%d paragraphs show other text" % figures.counts())


def report(name, figures, unstable, names):
    failed = False
    checks = [("a line starts with a no-break space", figures.nbsp_starts, 0),
              ("a one-character word ends a line", figures.short_ends, MOST_SHORT_ENDS),
              ("the visible text changed", figures.text_changed, 0),
              ("a second conversion changes", [names[k] for k in unstable], 0)]
    for what, places, most in checks:
        if len(places) > most:
            failed = True
            print("FAIL: %s: %s at %d places (at most %d), e.g.:" % (name, what, len(places), most))
        elif places:
            print("%s: %s at %d places:" % (name, what, len(places)))
        for place in places[:Figures.EXAMPLES]:
            print("      %s" % place)
    print("%s: %d paragraphs, %d lines: %s" % (name, figures.paragraphs, figures.lines,
                                             summary(figures)))
    return failed


def sample(file, to_html=str):
    found = read_units(os.path.join(here, file))
    return [to_html(unit) for unit in found], ["%s#%d" % (file, k) for k in range(len(found))]


def main():
    program = sys.argv[1]
    prose, names = sample("reader_prose.txt", plain_to_html)
    units = list(prose)
    for file in ["reader_pages.html", "reader_cases.html"]:
        found, found_names = sample(file)
        units += found
        names += found_names

    variants, unstable = {}, {}
    for mode, options in MODES:
        variants[mode], unstable[mode] = convert_each(program, units, options)
    # The figures must see the faults they count: ties decided on the bytes,
    # as the first versions did, leave the rest of a run of blanks after a
    # tie, tie the last blank before a dash, and leave words after brackets.
    variants[BYTEWISE] = [tie(join_lines(unit.splitlines())) for unit in prose]
    figures = measure(units, variants, names, WIDTHS)

    failed = False
    for mode, _ in MODES:
        failed |= report(mode, figures[mode], unstable[mode], names)
    for name in ["source", BYTEWISE]:
        print("%s: %s" % (name, summary(figures[name])))
    for name in names:
        if name.startswith("reader_cases") and not any(
                place.startswith(name + ",") for place in figures["source"].short_ends):
            print("FAIL: %s: no width ends a line of it with a one-character word" % name)
            failed = True
    if 0 in figures[BYTEWISE].counts():
        print("FAIL: bytewise ties show not every fault: %s" % summary(figures[BYTEWISE]))
        failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
