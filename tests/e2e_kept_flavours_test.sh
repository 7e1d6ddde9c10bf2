#!/usr/bin/env bash
# A copy's flavours that hold no text come back as they came beside the
# converted text, also from the keeper after the end; the text's rich forms,
# which would paste it unconverted, are left out; a flavour that does not
# come in time leaves the clipboard as it is.
#   e2e_kept_flavours_test.sh LUMVIK
# Needs xvfb, xdotool, xclip and python3-xlib.
set -u
lumvik=$1
source "$(dirname "$0")/e2e_session.sh"
start_switched_on "$lumvik"

paste_as() { timeout 5 xclip -selection clipboard -o -t "$1" 2>/dev/null; }

png=$(printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' | hex)
start_owner UTF8_STRING="$(printf 'i w obrazek' | hex)" image/png="$png"
expect_paste "text beside a picture" "i&nbsp;w&nbsp;obrazek"
got=$(paste_as image/png | hex)
[ "$got" = "$png" ] || fail "the picture beside the text: $got, not $png"

# As LibreOffice Writer copies: its own office flavour, RTF and rich text
# beside the HTML and the plain text.
office='application/x-openoffice-embed-source-xml;windows_formatname="Star Embed Source (XML)"'
start_owner text/html="$(printf '<p>kot i pies</p>' | hex)" \
  text/plain="$(printf 'kot i pies' | hex)" \
  text/rtf="$(printf '{\\rtf1 kot i pies}' | hex)" \
  text/richtext="$(printf 'kot i pies' | hex)" \
  "$office=$(printf 'PK\3\4' | hex)"
expect_paste "a word processor's text" "kot i&nbsp;pies"
html=$(paste_as text/html)
[ "$html" = "<p>kot i&nbsp;pies</p>" ] || fail "a word processor's HTML: '$html'"
targets=$(paste_as TARGETS)
grep -E 'rtf|richtext|openoffice' <<<"$targets" &&
  fail "a word processor's unconverted forms are still offered"

start_owner --ignore image/png UTF8_STRING="$(printf 'i w obrazek' | hex)" image/png="$png"
expect_left_alone "a picture that never comes" "i w obrazek"

start_owner UTF8_STRING="$(printf 'i w obrazku' | hex)" image/png="$png"
expect_paste "text beside a picture, before the end" "i&nbsp;w&nbsp;obrazku"
end_with_z "the end with a picture" || exit 1
got=$(paste_as image/png | hex)
[ "$got" = "$png" ] || fail "the picture after the end: $got, not $png"
# The keeper ends when another program copies.
copy "koniec"
sleep 0.5

[ "$failures" -eq 0 ] || { cat "$scratch/lumvik.log"; exit 1; }
echo "kept flavours: all checks passed"
