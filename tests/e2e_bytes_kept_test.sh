#!/usr/bin/env bash
# A clipboard text that is not valid UTF-8 comes back converted with its
# bytes as the owner sent them: no U+FFFD where the owner sent a byte. Text
# that is not UTF-8 text at all, UTF-16, is left as it is.
#   e2e_bytes_kept_test.sh LUMVIK
# Needs xvfb, xdotool, xclip, od, iconv and python3-xlib.
set -u
lumvik=$1
source "$(dirname "$0")/e2e_session.sh"
start_switched_on "$lumvik"

# FF, FE and a cut-off sequence; the lone byte C3 counts as a one-character
# word, as the library has it.
sent=$(printf 'kot i \xff\xfe pies w \xc3 domu' | hex)
want=$(printf 'kot i&nbsp;\xff\xfe pies w&nbsp;\xc3&nbsp;domu' | hex)
start_owner UTF8_STRING="$sent"

got=
for _ in $(seq 40); do
  got=$(timeout 5 xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null | hex)
  [ "$got" = "$want" ] && break
  sleep 0.05
done
[ "$got" = "$want" ] || fail "UTF8_STRING holds $got, not $want"
grep -q 'efbfbd' <<<"$got" && fail "U+FFFD came back in place of a byte"

# Text in UTF-16, with its mark, is no text the conversion may take: two
# ticks later its owner still owns the clipboard, which holds it as it came.
utf16=$(printf 'Ala ma kota\r\ni psa\r\n' | iconv -f ASCII -t UTF-16 | hex)
start_owner UTF8_STRING="$utf16" text/plain="$utf16"
sleep 2.5
kill -0 "$owner" 2>/dev/null || fail "UTF-16: the clipboard was taken from its owner"
for target in UTF8_STRING text/plain; do
  got=$(timeout 5 xclip -selection clipboard -o -t "$target" 2>/dev/null | hex)
  [ "$got" = "$utf16" ] || fail "UTF-16 as $target: the clipboard holds $got, not $utf16"
done

[ "$failures" -eq 0 ] || { cat "$scratch/lumvik.log"; exit 1; }
echo "bytes kept: all checks passed"
