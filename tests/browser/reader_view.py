"""What a reader sees of paragraphs rendered in headless Chromium: where
their lines wrap, which word ends a line and what starts the next, and their
visible text. A paragraph is an element marked data-paragraph (probe.js)."""

import bisect
import concurrent.futures
import html
import re

from chromium import render
from lines import words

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


class Row:
    """One rendered line of a paragraph: its text, the index of its first
    character, and the segments of its first and last characters."""

    def __init__(self, first, segment):
        self.first, self.pieces = first, []
        self.first_segment = self.last_segment = segment

    def text(self):
        return "".join(self.pieces)


def rows(result, paragraph, width):
    """The lines of one paragraph at a width. White space that the probe
    leaves unmeasured goes with the line before it."""
    lines, segments, text = result["lines"][str(width)], result["segments"], result["text"]
    found, line = [], None
    for i in range(paragraph["start"], paragraph["end"]):
        shown = lines[i]
        if shown < 0:
            if found and text[i] in COLLAPSIBLE:
                found[-1].pieces.append(text[i])
            continue
        if shown != line:
            found.append(Row(i, segments[i]))
            line = shown
        found[-1].pieces.append(text[i])
        found[-1].last_segment = segments[i]
    return found


def line_ends(rows):
    """For each line that ends where the text goes on in the same run of
    text (not at a <br>, a block or the paragraph's end): the word that ends
    it, None when the line ends inside a word (after a hyphen), and the next
    line."""
    texts = [row.text() for row in rows]
    for k in range(len(rows) - 1):
        if rows[k].last_segment != rows[k + 1].first_segment:
            continue
        end = texts[k].rstrip(COLLAPSIBLE + "\u00a0")
        words = GAP.split(end)
        starts_word = len(words) > 1 or k == 0 or \
            rows[k - 1].last_segment != rows[k].first_segment or GAP.match(texts[k - 1][-1])
        ends_word = end != texts[k] or GAP.match(texts[k + 1][0])
        yield words[-1] if starts_word and ends_word else None, rows[k + 1], texts[k + 1]


def gap_before(text, spans, k):
    """The gap before word k of text (spans: its words)."""
    return text[spans[k - 1][1] if k > 0 else 0:spans[k][0] if k < len(spans) else len(text)]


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
        # Lines that start with a no-break space that the source has there.
        self.own_nbsp_starts = []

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
            # Words of both, to tell a no-break space of the source's own.
            original = source["text"][before["start"]:before["end"]]
            original_words = words(original)
            offsets = [span[0] + after["start"] for span in
                       words(converted["text"][after["start"]:after["end"]])]
            for width in widths:
                shown = rows(converted, after, width)
                self.lines += len(shown)
                for word, row, start in line_ends(shown):
                    place = "%s, %d px: %s" % (name, width, context(word or "", start))
                    if start.startswith("\u00a0"):
                        k = bisect.bisect_left(offsets, row.first)
                        own = "\u00a0" in gap_before(original, original_words, k)
                        (self.own_nbsp_starts if own else self.nbsp_starts).append(place)
                    if word is not None and one_character_word(word):
                        self.short_ends.append(place)

    def merge(self, other):
        self.paragraphs += other.paragraphs
        self.lines += other.lines
        self.unstable += other.unstable
        self.nbsp_starts += other.nbsp_starts
        self.own_nbsp_starts += other.own_nbsp_starts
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
