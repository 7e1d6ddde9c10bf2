#!/usr/bin/python3
"""What a reader sees of real Polish prose converted by each lumvik-convert
given, side by side: each paragraph converted on its own (lines joined, and
with --keep-lines), rendered in headless Chromium at 31 widths from 200 to
800 px, and counted: lines that wrapping starts with a no-break space (and,
apart, those where the source has its own), one-character words (letters,
digits, &, behind opening brackets and quotes) at the end of a line that the
paragraph goes on after, and paragraphs whose visible text changed (a
no-break space read as a space). The prose: the fortunes of
fortunes-pl (as HTML text), the paragraphs of LibreOffice's Polish help
(libreoffice-help-pl) and of KiCad's Polish manuals (kicad-doc-pl), with
their inline tags and character references, those of what is installed.

Usage: bench/reader_figures.py [--sample N] [--jobs N] [--examples N]
                               [LABEL=]PROGRAM...
PROGRAM is a lumvik-convert or a build folder holding one; --sample takes
at most N paragraphs of each source, spread over it; --examples names that
many places of each figure."""

import argparse
import glob
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "browser"))
from chromium import WIDTHS  # noqa: E402
from lumvik_convert import convert_each  # noqa: E402
from reader_view import Figures, measure, plain_to_html, read_units  # noqa: E402

FORTUNES = "/usr/share/games/fortunes/pl"
LIBREOFFICE = "/usr/share/libreoffice/help/pl/text"
KICAD = "/usr/share/doc/kicad/help/pl"
# Leaf blocks of text: a paragraph, a heading, an item or a term that holds
# no block of its own.
LEAF = re.compile(r"<(p|h[1-6]|li|dt|dd)\b[^>]*>.*?</\1\s*>", re.S | re.I)
BLOCK_INSIDE = re.compile(r"<(p|div|ul|ol|li|dl|table|pre|blockquote|h[1-6])\b", re.I)
LIBREOFFICE_SHARE = 2000
MODES = [("joined", []), ("keep-lines", ["--keep-lines"])]


def fortunes():
    found = []
    for path in sorted(glob.glob(os.path.join(FORTUNES, "*"))):
        if "." in os.path.basename(path):
            continue
        try:
            units = read_units(path)
        except UnicodeDecodeError:
            continue  # a file in another encoding
        found += [("fortunes/%s#%d" % (os.path.basename(path), k), plain_to_html(u))
                  for k, u in enumerate(units)]
    return found


def html_paragraphs(root, pattern):
    found = []
    for path in sorted(glob.glob(os.path.join(root, pattern), recursive=True)):
        with open(path, encoding="utf-8", errors="strict") as f:
            page = f.read()
        body = page[page.find("<body"):]
        k = 0
        for match in LEAF.finditer(body):
            inner = match.group(0)[match.group(0).index(">") + 1:]
            if BLOCK_INSIDE.search(inner) or not re.search(r"\w{2}", re.sub("<[^>]*>", "", inner)):
                continue
            found.append(("%s#%d" % (os.path.relpath(path, root), k), match.group(0)))
            k += 1
    return found


def spread(units, share):
    if share is None or len(units) <= share:
        return units
    return [units[k * len(units) // share] for k in range(share)]


def sources(sample):
    found = []
    if os.path.isdir(FORTUNES):
        found.append(("fortunes-pl", spread(fortunes(), sample)))
    if os.path.isdir(LIBREOFFICE):
        found.append(("libreoffice-help-pl", spread(
            html_paragraphs(LIBREOFFICE, "**/*.html"), sample or LIBREOFFICE_SHARE)))
    if os.path.isdir(KICAD):
        found.append(("kicad-doc-pl", spread(html_paragraphs(KICAD, "*.html"), sample)))
    if not found:
        sys.exit("no prose found: install fortunes-pl, libreoffice-help-pl or kicad-doc-pl")
    return found


def program(argument):
    label, _, path = argument.rpartition("=")
    if os.path.isdir(path):
        path = os.path.join(path, "lumvik-convert")
    if not os.access(path, os.X_OK):
        sys.exit("%s: not an executable lumvik-convert" % path)
    return label or path, path


def table(title, columns):
    rows = [("paragraphs", lambda f: f.paragraphs), ("rendered lines", lambda f: f.lines),
            ("lines starting with U+00A0", lambda f: len(f.nbsp_starts)),
            ("the same, a U+00A0 of the source's own", lambda f: len(f.own_nbsp_starts)),
            ("one-character words at line ends", lambda f: len(f.short_ends)),
            ("paragraphs whose visible text changed", lambda f: len(f.text_changed)),
            ("paragraphs a second conversion changes", lambda f: f.unstable)]
    print("\n%s\n" % title)
    print("| | %s |" % " | ".join(name for name, _ in columns))
    print("|---|" + "---:|" * len(columns))
    for name, value in rows:
        print("| %s | %s |" % (name, " | ".join(str(value(f)) for _, f in columns)))


def examples(columns, most):
    for name, f in columns:
        for title, places in [("line starts with U+00A0", f.nbsp_starts),
                              ("one-character word at a line end", f.short_ends),
                              ("visible text changed", f.text_changed)]:
            for place in places[:most]:
                print("  %s: %s: %s" % (name, title, place))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sample", type=int)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--examples", type=int, default=Figures.EXAMPLES)
    parser.add_argument("programs", nargs="+", type=program)
    args = parser.parse_args()

    totals = {}
    for source, named in sources(args.sample):
        names = [name for name, _ in named]
        units = [unit for _, unit in named]
        variants, unstable = {}, {}
        for label, path in args.programs:
            for mode, options in MODES:
                key = "%s %s" % (label, mode)
                variants[key], unstable[key] = convert_each(path, units, options, args.jobs * 2)
        figures = measure(units, variants, names, WIDTHS, jobs=args.jobs, timeout=300)
        for key, f in figures.items():
            f.unstable = len(unstable.get(key, []))
            totals.setdefault(key, Figures()).merge(f)
        columns = [("unconverted", figures["source"])] + [
            (key, figures[key]) for key in variants]
        table("%s: %d paragraphs at %d widths, %d to %d px" %
              (source, len(units), len(WIDTHS), WIDTHS[0], WIDTHS[-1]), columns)
        examples(columns, args.examples)
    columns = [("unconverted", totals["source"])] + [
        (key, f) for key, f in totals.items() if key != "source"]
    table("All prose", columns)


if __name__ == "__main__":
    main()
