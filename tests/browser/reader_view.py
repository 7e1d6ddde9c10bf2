"""What a reader sees of paragraphs rendered in headless Chromium: where
their lines wrap, which word ends a line and what starts the next, and their
visible text. A paragraph is an element marked data-paragraph (probe.js)."""

import concurrent.futures
import html
import re

from chromium import render

PAGE = """<!doctype html>
<meta charset="utf-8">
<style>body { margin: 0; font: 16px/1.4 "DejaVu Serif", serif; }
div { margin: 0 0 0.5em; }</style>
<body>
%s
</body>
"""
# What the browser collapses, and what it does not: the no-break space.
COLLAPSIBLE = " \t\n\r\f"
GAP = re.compile("[ \t\n\r\f\u00a0]+")
# Marks that open a bracket or a quotation: they do not lengthen the word
# that follows them.
OPENING = frozenset("([{\u201e\"\u201c\u2018\u201a'\u00ab\u00bb\u2039\u203a")


def page(units):
    """A page with each unit, an HTML fragment, as one paragraph."""
    return PAGE % "\n".join("<div data-paragraph>%s</div>" % unit for unit in units)


def plain_to_html(text):
    """Plain prose as an HTML author writes it."""
    return html.escape(text, quote=False)


def one_character_word(word):
    """A letter, a digit or an ampersand standing alone, behind any opening
    brackets and quotes."""
    word = word.lstrip("".join(OPENING))
    return len(word) == 1 and (word.isalnum() or word == "&")


def rows(result, paragraph, width):
    """The lines of one paragraph at a width: [text, segment of its first
    character, segment of its last]. White space that the probe leaves
    unmeasured goes with the line before it."""
    lines, segments, text = result["lines"][str(width)], result["segments"], result["text"]
    found, pieces, line = [], None, None
    for i in range(paragraph["start"], paragraph["end"]):
        shown = lines[i]
        if shown < 0:
            if pieces is not None and text[i] in COLLAPSIBLE:
                pieces.append(text[i])
            continue
        if shown != line:
            pieces = []
            found.append([pieces, segments[i], segments[i]])
            line = shown
        pieces.append(text[i])
        found[-1][2] = segments[i]
    for row in found:
        row[0] = "".join(row[0])
    return found


def soft_wraps(rows):
    """(end of a line, start of the next) for each line that ends where the
    text goes on in the same run of text, not at a <br>, a block or the
    paragraph's end."""
    return [(row[0], following[0]) for row, following in zip(rows, rows[1:])
            if row[2] == following[1]]


def line_ends(rows):
    """The last word of each soft-wrapped line and the text of the next."""
    for end, start in soft_wraps(rows):
        words = GAP.split(end.rstrip(COLLAPSIBLE + "\u00a0"))
        yield words[-1], start.lstrip(COLLAPSIBLE)


def visible_text(paragraph):
    """The paragraph's text as shown, a no-break space read as a space."""
    return paragraph["text"].replace("\u00a0", " ")


def context(end, start):
    """A place where a line wraps, the no-break space shown as \u2423."""
    shown = (end[-30:] + " \u23ce " + start[:20]).replace("\n", " ")
    return "...%s..." % shown.replace("\u00a0", "\u2423")


class Figures:
    """The three figures over the paragraphs of one conversion, with a few
    places of each."""

    EXAMPLES = 4

    def __init__(self):
        self.paragraphs = self.lines = self.unstable = 0
        self.nbsp_starts, self.short_ends, self.text_changed = [], [], []

    def add(self, source, converted, names, widths):
        """source, converted: probe results of pages of the same paragraphs,
        the source's page perhaps with more after them; names: what to call
        each paragraph in an example."""
        if len(converted["paragraphs"]) != len(names) or len(source["paragraphs"]) < len(names):
            raise SystemExit("the converted page has %d paragraphs, the source %d, of %d" %
                             (len(converted["paragraphs"]), len(source["paragraphs"]), len(names)))
        for name, before, after in zip(names, source["paragraphs"], converted["paragraphs"]):
            self.paragraphs += 1
            if visible_text(before) != visible_text(after):
                self.text_changed.append(
                    "%s: %r shows as %r" % (name, *first_difference(
                        visible_text(before), visible_text(after))))
            for width in widths:
                shown = rows(converted, after, width)
                self.lines += len(shown)
                for word, start in line_ends(shown):
                    if start.startswith("\u00a0"):
                        self.nbsp_starts.append("%s, %d px: %s" % (name, width, context(word, start)))
                    if one_character_word(word):
                        self.short_ends.append("%s, %d px: %s" % (name, width, context(word, start)))

    def merge(self, other):
        self.paragraphs += other.paragraphs
        self.lines += other.lines
        self.unstable += other.unstable
        self.nbsp_starts += other.nbsp_starts
        self.short_ends += other.short_ends
        self.text_changed += other.text_changed

    def counts(self):
        return len(self.nbsp_starts), len(self.short_ends), len(self.text_changed)


def first_difference(a, b):
    k = next((k for k, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    start = max(0, k - 20)
    return a[start:k + 20], b[start:k + 20]


def read_units(path):
    """The paragraphs of a file in the format of fortune(6): each ends with a
    line holding only %."""
    with open(path, encoding="utf-8") as f:
        return [unit.strip("\n") for unit in f.read().split("\n%\n") if unit.strip()]


def measure(source_units, variants, names, widths, batch=100, jobs=4, timeout=50):
    """Figures of each variant (name: its units, the first of the source's
    converted) and of the source itself, rendered in pages of batch
    paragraphs on jobs Chromiums at once."""
    variants = dict(variants, source=source_units)

    def measure_batch(k):
        source = render(page(source_units[k:k + batch]), widths, timeout)
        found = {}
        for variant, units in variants.items():
            if k < len(units):
                found[variant] = Figures()
                converted = source if variant == "source" else render(
                    page(units[k:k + batch]), widths, timeout)
                found[variant].add(source, converted, names[k:min(k + batch, len(units))], widths)
        return found

    figures = {v: Figures() for v in variants}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for found in pool.map(measure_batch, range(0, len(source_units), batch)):
            for variant, f in found.items():
                figures[variant].merge(f)
    return figures
