"""Line breaks of a rendered page, as gaps between its words."""

import re

from tie_rules import DASHES

WORD = re.compile(r"[^ \t\n\r\f\u00a0]+")


def words(text):
    """Spans of the words of text; white space, the no-break space included,
    separates them."""
    return [m.span() for m in WORD.finditer(text)]


def broken_gaps(lines, spans):
    """Gaps (g: after word g) at which a line ends; lines gives each
    character's line, -1 for one not rendered."""
    def shown(span, order):
        found = [lines[i] for i in order(range(*span)) if lines[i] >= 0]
        return found[0] if found else None

    broken = set()
    for g in range(len(spans) - 1):
        before = shown(spans[g], reversed)
        after = shown(spans[g + 1], iter)
        if before is not None and after is not None and before != after:
            broken.add(g)
    return broken


def describe(text, spans, g):
    """Names the break after word g the way a reader would see it."""
    before, after = (text[slice(*spans[k])] for k in (g, g + 1))
    start, end = max(0, g - 3), min(len(spans), g + 5)
    shown = " ".join(text[slice(*spans[k])] + (" \u23ce" if k == g else "")
                     for k in range(start, end))
    gap = text[spans[g][1]:spans[g + 1][0]]
    if "\u00a0" in gap:
        what = "a line starts or ends with a no-break space"
    elif after in DASHES:
        what = "a line starts with the dash %r, tied to the word before" % after
    else:
        what = "a line ends with the tied one-character word %r" % before
    return "%s: ... %s ..." % (what, shown)


def ties_broken(result, spans, tied):
    """Each break of the rendered result at a tied gap: (width, message)."""
    found = []
    for width, lines in result["lines"].items():
        for g in sorted(broken_gaps(lines, spans) & tied):
            found.append((int(width), describe(result["text"], spans, g)))
    return found
