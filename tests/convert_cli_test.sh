#!/usr/bin/env bash
# lumvik-convert end to end: its output, its exit status and its messages.
set -u
convert=$1
data=$2
scratch=$(mktemp -d)
trap 'chmod -R u+rwx "$scratch"; rm -rf "$scratch"' EXIT
source "$(dirname "$0")/checks.sh"
# expect NAME STATUS EXPECTED-STDOUT-FILE STDERR-PATTERN -- COMMAND...
expect() {
  local name=$1 status=$2 out=$3 err=$4
  shift 5
  "$@" >"$scratch/out" 2>"$scratch/err"
  local got=$?
  [ "$got" -eq "$status" ] || fail "$name: exit status $got, not $status"
  cmp -s "$scratch/out" "$out" || fail "$name: output differs: $(head -c 200 "$scratch/out")"
  if [ -z "$err" ]; then
    [ ! -s "$scratch/err" ] || fail "$name: unexpected message: $(cat "$scratch/err")"
  else
    [ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "$name: not one line on stderr"
    grep -q -- "$err" "$scratch/err" || fail "$name: message lacks '$err': $(cat "$scratch/err")"
  fi
}

: >"$scratch/empty"
sed 's/$/\r/' "$data/passage.txt" >"$scratch/crlf.txt"
tr '\n' '\r' <"$data/passage.txt" >"$scratch/cr.txt"
printf 'kot i\n' >"$scratch/first.txt"
printf 'pies' >"$scratch/second.txt"
printf 'kot i&nbsp;pies\n' >"$scratch/both.expected"

expect "file" 0 "$data/passage.expected" "" -- "$convert" "$data/passage.txt"
expect "standard input" 0 "$data/passage.expected" "" -- sh -c '"$1" <"$2"' sh "$convert" "$data/passage.txt"
expect "dash reads standard input" 0 "$data/passage.expected" "" -- sh -c '"$1" - <"$2"' sh "$convert" "$data/passage.txt"
expect "markup passes as it stands" 0 "$data/markup.expected" "" -- "$convert" "$data/markup.html"
expect "crlf breaks" 0 "$data/passage.expected" "" -- "$convert" "$scratch/crlf.txt"
expect "lone cr breaks" 0 "$data/passage.expected" "" -- "$convert" "$scratch/cr.txt"
expect "files in order, each ending a line" 0 "$scratch/both.expected" "" -- "$convert" "$scratch/first.txt" "$scratch/second.txt"
expect "blank input prints nothing" 0 "$scratch/empty" "" -- sh -c 'printf " \n\t\r\n" | "$1"' sh "$convert"
expect "unknown option" 2 "$scratch/empty" "--frobnicate" -- "$convert" --frobnicate "$data/passage.txt"
expect "missing file" 1 "$scratch/empty" "$scratch/missing.txt" -- "$convert" "$data/passage.txt" "$scratch/missing.txt"
expect "directory" 1 "$scratch/empty" "$scratch" -- "$convert" "$scratch"
expect "full disk" 1 "$scratch/empty" "write error" -- sh -c '"$1" "$2" >/dev/full' sh "$convert" "$data/passage.txt"
expect "closed output" 1 "$scratch/empty" "write error" -- sh -c '"$1" "$2" >&-' sh "$convert" "$data/passage.txt"

# A long file is converted in parts side by side; a pipe in order. Both
# give the same, also for a long file after another one and in place.
# Half of it in pre blocks, whose lines stay.
{ printf '<pre>\n'; yes "kod w linii" | head -n 40; printf '</pre>\n'; } >"$scratch/pre.html"
for i in $(seq 2000); do cat "$data/passage.txt" "$data/markup.html" "$scratch/pre.html"; done >"$scratch/long.txt"
"$convert" <"$scratch/long.txt" >/dev/null || fail "long file: exit status $?"
cat "$scratch/long.txt" | "$convert" >"$scratch/long.expected"
cat "$scratch/first.txt" "$scratch/long.txt" | "$convert" >"$scratch/after.expected"
cp "$scratch/long.txt" "$scratch/long-in-place.txt"
expect "long file as from a pipe" 0 "$scratch/long.expected" "" -- "$convert" "$scratch/long.txt"
expect "long file after another" 0 "$scratch/after.expected" "" -- "$convert" "$scratch/first.txt" "$scratch/long.txt"
expect "long file in place" 0 "$scratch/empty" "" -- "$convert" -i "$scratch/long-in-place.txt"
cmp -s "$scratch/long-in-place.txt" "$scratch/long.expected" || fail "long file in place: not as from a pipe"

# The rules on one line each: a dash, markup, plain text.
printf 'tak&nbsp;- nie\n' >"$scratch/dash.expected"
expect "dash tied to the word before" 0 "$scratch/dash.expected" "" -- sh -c 'printf "tak - nie\n" | "$1"' sh "$convert"
printf '<p class="a b">Kot i&nbsp;w&nbsp;domu</p> <pre>x = 1\n\ny = 2</pre>\n' >"$scratch/pre.expected"
expect "tag and pre as they stand" 0 "$scratch/pre.expected" "" -- sh -c 'printf "<p class=\"a b\">Kot i w domu</p>\n<pre>x = 1\n\ny = 2</pre>\n" | "$1"' sh "$convert"
printf '<input a&nbsp;b>\n' >"$scratch/plain.expected"
expect "plain text has no markup" 0 "$scratch/plain.expected" "" -- sh -c 'printf "<input a b>\n" | "$1" --plain' sh "$convert"

# --keep-lines: NAME INPUT EXPECTED (printf formats)
keep() {
  printf "$2" >"$scratch/keep.in"
  printf "$3" >"$scratch/keep.expected"
  expect "keep lines: $1" 0 "$scratch/keep.expected" "" -- "$convert" --keep-lines "$scratch/keep.in"
}
keep "word at line end tied to next line" 'kot i\npies\n' 'kot i&nbsp;pies\n'
keep "blanks and blank lines around the tie go" 'kot i  \n\n  pies\nto a\n' 'kot i&nbsp;pies\nto a\n'
keep "layout of markup kept" '<p>\n  Kot w domu\n</p>\n' '<p>\n  Kot w&nbsp;domu\n</p>\n'
keep "dash starting a line tied to the line before" 'tak\n- nie\n' 'tak&nbsp;- nie\n'
keep "indentation and blank lines kept" '  to a bc\n\n\nkoniec\n' '  to a&nbsp;bc\n\n\nkoniec\n'
keep "crlf kept" 'kot\r\ni w\r\n' 'kot\r\ni&nbsp;w\r\n'
keep "no final line break added" 'a b' 'a&nbsp;b'
keep "blank text kept" '\n \n' '\n \n'

# --in-place
as_nobody() {
  if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; else "$@"; fi
}
place=$scratch/place
mkdir "$place"
printf 'kot i\npies\n' >"$place/changed.txt"
chmod 640 "$place/changed.txt"
printf 'kot i&nbsp;pies\n' >"$scratch/changed.expected"
expect "in place: converted" 0 "$scratch/empty" "" -- "$convert" -i "$place/changed.txt"
cmp -s "$place/changed.txt" "$scratch/changed.expected" || fail "in place: not converted: $(cat "$place/changed.txt")"
[ "$(stat -c %a "$place/changed.txt")" = 640 ] || fail "in place: mode not kept"
printf 'kot i&nbsp;pies\n' >"$place/same.txt"
touch -d '2001-01-01 00:00:00' "$place/same.txt"
expect "in place: unchanged file" 0 "$scratch/empty" "" -- "$convert" --in-place "$place/same.txt"
[ "$(stat -c %Y "$place/same.txt")" = "$(date -d '2001-01-01 00:00:00' +%s)" ] || fail "in place: unchanged file rewritten"
printf 'a b\n' >"$place/target.txt"
ln -s target.txt "$place/link.txt"
expect "in place: symlink" 0 "$scratch/empty" "" -- "$convert" -i "$place/link.txt"
[ -L "$place/link.txt" ] || fail "in place: symlink replaced by a file"
[ "$(cat "$place/target.txt")" = 'a&nbsp;b' ] || fail "in place: symlink's target not converted"
printf 'a b\n' >"$place/first.txt"
printf 'c d\n' >"$place/last.txt"
expect "in place: vanished file named, others done" 1 "$scratch/empty" "$place/gone.txt" -- "$convert" -i "$place/first.txt" "$place/gone.txt" "$place/last.txt"
[ "$(cat "$place/first.txt") $(cat "$place/last.txt")" = 'a&nbsp;b c&nbsp;d' ] || fail "in place: files beside a vanished one not converted"
locked=$scratch/locked
mkdir "$locked"
printf 'a b\n' >"$locked/text.txt"
chmod 644 "$locked/text.txt"
chmod 555 "$locked"
chmod 755 "$scratch"
expect "in place: read-only folder" 1 "$scratch/empty" "$locked/text.txt" -- as_nobody "$convert" -i "$locked/text.txt"
[ "$(cat "$locked/text.txt")" = 'a b' ] || fail "in place: file in a read-only folder changed"
[ -z "$(ls -A "$locked" | grep -v '^text.txt$')" ] || fail "in place: temporary file left behind"
open=$scratch/open
mkdir "$open"
chmod 777 "$open"
printf 'a b\n' >"$open/readable.txt"
printf 'c d\n' >"$open/unreadable.txt"
chmod 666 "$open/readable.txt"
chmod 000 "$open/unreadable.txt"
expect "in place: one unreadable file" 1 "$scratch/empty" "$open/unreadable.txt" -- as_nobody "$convert" -i "$open/unreadable.txt" "$open/readable.txt"
[ "$(cat "$open/readable.txt")" = 'a&nbsp;b' ] || fail "in place: readable file beside an unreadable one not converted"
chmod 644 "$open/unreadable.txt"
[ "$(cat "$open/unreadable.txt")" = 'c d' ] || fail "in place: unreadable file changed"
expect "in place without a file" 2 "$scratch/empty" "no FILE" -- "$convert" -i

"$convert" --help >"$scratch/out" 2>&1 || fail "--help: exit status $?"
grep -q '^Usage: lumvik-convert' "$scratch/out" || fail "--help: no usage line"
for option in --plain --keep-lines --in-place; do
  grep -q -- "$option" "$scratch/out" || fail "--help: $option not described"
done
"$convert" --version >"$scratch/out" 2>&1 || fail "--version: exit status $?"
grep -qE '^lumvik-convert [0-9]+\.[0-9]+\.[0-9]+$' "$scratch/out" || fail "--version: $(cat "$scratch/out")"

# A reader that goes away early: the output is far larger than a pipe holds.
yes "kot i pies w domu" | head -n 200000 >"$scratch/large.txt"
"$convert" "$scratch/large.txt" 2>"$scratch/err" | head -c 1 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" -eq 1 ] || fail "closed pipe: exit status $status, not 1"
grep -q "write error" "$scratch/err" || fail "closed pipe: no write error reported"

[ "$failures" -eq 0 ] || exit 1
echo "lumvik-convert: all cases passed"
