#!/usr/bin/python3
"""Converted HTML in headless Chromium: a page with a style sheet, <pre>,
attributes and inline tags, and a fragment as a browser copies it, must look
as before, apart from ties that hold at every column width.
Usage: browser_markup_test.py LUMVIK-CONVERT"""

import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "browser"))
from browser_html_check import check  # noqa: E402
from lumvik_convert import convert, keep_lines_option  # noqa: E402
from tie_rules import join_lines, tie  # noqa: E402


def read(name):
    with open(os.path.join(here, "browser", name), encoding="utf-8") as f:
        return f.read()


def report(name, problems):
    for _, message in problems:
        print("FAIL: %s: %s" % (name, message))
    return bool(problems)


def main():
    program = sys.argv[1]
    page, fragment = read("markup.html"), read("fragment.html")
    failed = False

    problems, _ = check(page, convert(program, page))
    failed |= report("page", problems)

    options = keep_lines_option(program)
    problems, breaks_at_ties = check(fragment, convert(program, fragment, options))
    failed |= report("fragment " + " ".join(options), problems)
    if breaks_at_ties == 0:
        print("FAIL: fragment: the original breaks at none of the ties; the widths test nothing")
        failed = True

    # The check must see markup damage: ties put into every space after a
    # one-character word, with the lines joined, hit each kind of fact.
    naive = tie(join_lines(page.splitlines()), dashes_tie_before=False)
    problems, _ = check(page, naive)
    missed = {"structure", "css", "rawTexts"} - {kind for kind, _ in problems}
    if missed:
        print("FAIL: damaged markup passed the check of %s" % ", ".join(sorted(missed)))
        failed = True

    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
