#!/usr/bin/python3
"""Checks a converted HTML file against its original in headless Chromium:
the same elements, attributes, CSS rules, verbatim texts, comments and
computed styles, the same words, and no line break where the conversion
tied two words, at column widths from 200 to 800 px.

Usage: browser_html_check.py [--expect-ties-at-breaks] ORIGINAL CONVERTED
With --expect-ties-at-breaks it also fails when the original breaks at none
of the ties, that is when the widths never test them."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "browser"))
from chromium import render  # noqa: E402
from lines import broken_gaps, describe, words  # noqa: E402

FACTS = [("structure", "element and attributes"), ("css", "style sheet"),
         ("rawTexts", "verbatim text"), ("comments", "comment"),
         ("styles", "computed style")]


def differences(kind, name, before, after):
    if len(before) != len(after):
        return ["%s: %d in the original, %d converted" % (kind, len(before), len(after))]
    found = []
    for index, (a, b) in enumerate(zip(before, after)):
        if kind == "styles":
            changed = sorted(k for k in a if a[k] != b.get(k))
            if changed:
                found.append("%s %d: %s" % (name, index, ", ".join(
                    "%s %r became %r" % (k, a[k], b.get(k)) for k in changed[:5])))
        elif a != b:
            found.append("%s %d: %r became %r" % (name, index, a, b))
    return found


def check(original, converted):
    """Returns the problems as (kind, message) and how often the original
    breaks a line at a gap that the conversion ties."""
    before, after = render(original), render(converted)
    problems = [(kind, message) for kind, name in FACTS
                for message in differences(kind, name, before[kind], after[kind])]

    text = after["text"]
    spans, original_spans = words(text), words(before["text"])
    shown = [text[slice(*s)] for s in spans]
    original_words = [before["text"][slice(*s)] for s in original_spans]
    if shown != original_words:
        k = next((k for k, (a, b) in enumerate(zip(original_words, shown)) if a != b),
                 min(len(shown), len(original_words)))
        problems.append(("text", "the words differ from word %d on: %r became %r" %
                         (k, original_words[k:k + 5], shown[k:k + 5])))
        return problems, 0

    def gap(t, s, g):
        return t[s[g][1]:s[g + 1][0]]

    tied = {g for g in range(len(spans) - 1)
            if "\u00a0" in gap(text, spans, g) and
            "\u00a0" not in gap(before["text"], original_spans, g)}
    breaks_at_ties = 0
    for width, lines in after["lines"].items():
        for g in sorted(broken_gaps(lines, spans) & tied):
            problems.append(("ties", "%s px: %s" % (width, describe(text, spans, g))))
        breaks_at_ties += len(broken_gaps(before["lines"][width], original_spans) & tied)
    return problems, breaks_at_ties


def main(argv):
    expect_ties = "--expect-ties-at-breaks" in argv
    names = [a for a in argv if a != "--expect-ties-at-breaks"]
    if len(names) != 2:
        sys.exit(__doc__)
    pages = []
    for name in names:
        with open(name, encoding="utf-8") as f:
            pages.append(f.read())
    problems, breaks_at_ties = check(*pages)
    for kind, message in problems:
        print("FAIL: %s" % message)
    print("the original breaks %d lines where the conversion ties" % breaks_at_ties)
    if expect_ties and breaks_at_ties == 0:
        print("FAIL: no line of the original breaks at a tie; the widths test nothing")
        return 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
