"""Which spaces the conversion ties, written plainly for the browser tests.

Works on one joined paragraph of plain text, character by character."""

# One-character words that take the tie before them, not after.
DASHES = frozenset("-|\u2010\u2011\u2012\u2013\u2014\u2015\u2212")
BLANKS = "".join(map(chr, range(33)))


def join_lines(lines):
    return " ".join(line.strip(BLANKS) for line in lines if line.strip(BLANKS))


def tied_spaces(text, dashes_tie_before=True):
    """Indices of the spaces of text that become the entity."""
    tied = set()
    # A space after a one-character word that has a space before it, from the
    # fifth character on; the start rule covers the first word.
    for i in range(4, len(text)):
        if text[i] == " " and text[i - 1] != " " and text[i - 2] == " ":
            tied.add(i)
    if len(text) >= 3 and text[0] != " " and text[1] == " " and text[2] != " ":
        tied.add(1)
    if dashes_tie_before:
        for i, c in enumerate(text):
            standing = ((i == 0 or text[i - 1] == " ") and
                        (i == len(text) - 1 or text[i + 1] == " "))
            if c in DASHES and standing:
                tied.discard(i + 1)
                if i > 0:
                    tied.add(i - 1)
    return tied


def tied_gaps(text, dashes_tie_before=True):
    """The tied spaces as gaps between words: gap g lies after word g."""
    gaps, words, inside = set(), 0, False
    tied = tied_spaces(text, dashes_tie_before)
    for i, c in enumerate(text):
        if c != " " and not inside:
            words += 1
        inside = c != " "
        if i in tied:
            gaps.add(words - 1)
    return gaps


def tie(text, dashes_tie_before=True):
    """The text with the entity in place of each tied space."""
    tied = tied_spaces(text, dashes_tie_before)
    return "".join("&nbsp;" if i in tied else c for i, c in enumerate(text))
