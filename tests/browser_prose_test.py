#!/usr/bin/python3
"""What a reader sees of converted prose: headless Chromium lays it out at
column widths from 200 to 800 px, and no line may break where the
conversion ties two words. Usage: browser_prose_test.py LUMVIK-CONVERT PROSE"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "browser"))
from chromium import render  # noqa: E402
from lines import words, ties_broken  # noqa: E402
from lumvik_convert import convert  # noqa: E402
from tie_rules import join_lines, tie, tied_gaps  # noqa: E402

PAGE = """<!doctype html>
<meta charset="utf-8">
<style>body { margin: 0; font: 16px/1.4 "DejaVu Serif", serif; } p { margin: 0 0 0.5em; }</style>
<body>
%s
</body>
"""


def paragraphs(path):
    with open(path, encoding="utf-8") as f:
        blocks = f.read().split("\n\n")
    return [block.splitlines() for block in blocks if block.strip()]


def page(parts):
    return PAGE % "\n".join("<p>%s</p>" % part for part in parts)


def tied_words(texts, dashes_tie_before=True):
    """Tied gaps of the paragraphs, counted over the words of the page."""
    tied, before = set(), 0
    for text in texts:
        tied |= {before + g for g in tied_gaps(text, dashes_tie_before)}
        before += len(text.split())
    return tied


def breaks(parts, texts, tied):
    result = render(page(parts))
    spans = words(result["text"])
    shown = [result["text"][slice(*span)] for span in spans]
    if shown != " ".join(texts).split():
        sys.exit("the page's words are not the text's words")
    return ties_broken(result, spans, tied)


def main():
    program, prose = sys.argv[1:3]
    texts = [join_lines(lines) for lines in paragraphs(prose)]
    if any(c in text for text in texts for c in "<&"):
        sys.exit("the prose must be plain text: it goes into the page as is")
    tied = tied_words(texts)
    failed = False

    converted = [convert(program, "\n".join(lines) + "\n").rstrip("\n")
                 for lines in paragraphs(prose)]
    found = breaks(converted, texts, tied)
    for width, message in found:
        print("FAIL: converted, %d px: %s" % (width, message))
    failed |= bool(found)

    # The checks must see the faults they look for: the text as written
    # breaks after one-character words, and ties after a standing dash give
    # lines that start with a no-break space.
    plain = breaks(texts, texts, tied)
    if not any("one-character word" in message for _, message in plain):
        print("FAIL: the unconverted text shows no one-character word at a line end")
        failed = True
    after_dash = breaks([tie(text, dashes_tie_before=False) for text in texts],
                        texts, tied_words(texts, dashes_tie_before=False))
    if not any("no-break space" in message for _, message in after_dash):
        print("FAIL: ties after standing dashes show no line starting with a no-break space")
        failed = True

    print("converted: %d bad breaks; unconverted: %d; dashes tied after: %d" %
          (len(found), len(plain), len(after_dash)))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
