#!/usr/bin/env bash
# lumvik-convert end to end: its output, its exit status and its messages.
set -u
convert=$1
data=$2
scratch=$(mktemp -d)
trap 'chmod -R u+rwx "$scratch"; rm -rf "$scratch"' EXIT
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/convert_checks.sh"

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
expect "full disk" 1 "$scratch/empty" "^lumvik-convert: standard output: No space left on device$" -- sh -c '"$1" "$2" >/dev/full' sh "$convert" "$data/passage.txt"
expect "closed output" 1 "$scratch/empty" "^lumvik-convert: standard output: Bad file descriptor$" -- sh -c '"$1" "$2" >&-' sh "$convert" "$data/passage.txt"

# Every message names its file, or the stream as "standard input" and
# "standard output", and the system's reason; a failed read does not stop
# the files after it. A name's control characters are shown escaped.
printf 'kot i\n' >"$scratch/first.expected"
expect "standard input named" 1 "$scratch/empty" "^lumvik-convert: standard input: Is a directory$" -- sh -c '"$1" <"$2"' sh "$convert" "$scratch"
expect "read error names its file" 1 "$scratch/first.expected" "^lumvik-convert: /proc/self/mem: Input/output error$" -- "$convert" /proc/self/mem "$scratch/first.txt"
expect "control characters in a name escaped" 1 "$scratch/empty" 'missing\\nname: No such file or directory$' -- "$convert" "$scratch/missing
name"

# An input that is the output is refused as cat refuses it, and the file
# stays as it was; a run that would grow it is cut short by its size and
# time. itself NAME COMMAND MESSAGE (bash, with $1 the program, $2 the file
# and $3 another name for it)
yes 'kot i pies' | head -c 65536 >"$scratch/self.orig"
itself() {
  cp "$scratch/self.orig" "$scratch/self.txt"
  ln -f "$scratch/self.txt" "$scratch/self.link"
  expect "input is output: $1" 1 "$scratch/empty" "$3" -- \
    bash -c "ulimit -f 8192; $2" bash "$convert" "$scratch/self.txt" "$scratch/self.link"
  cmp -s "$scratch/self.txt" "$scratch/self.orig" || fail "input is output: $1: the file changed"
}
itself "appended to" 'timeout 10 "$1" "$2" >>"$2"' "self.txt: input file is output file$"
itself "written over" 'timeout 10 "$1" "$2" 1<>"$2"' "self.txt: input file is output file$"
itself "as standard input" 'timeout 10 "$1" <"$2" >>"$2"' "^lumvik-convert: standard input: input file is output file$"
itself "by another name" 'timeout 10 "$1" "$3" >>"$2"' "self.link: input file is output file$"
expect "input is output: an empty file may be both" 0 "$scratch/empty" "" -- sh -c '"$1" "$2" >>"$2"' sh "$convert" "$scratch/empty"

# Each input is opened only when it is read: more files than descriptors.
mkdir "$scratch/many"
for i in $(seq 3000); do printf 'a%d b\n' "$i" >"$scratch/many/$i.txt"; done
many=("$scratch"/many/*.txt)
cat "${many[@]}" | "$convert" >"$scratch/many.expected"
expect "more files than descriptors" 0 "$scratch/many.expected" "" -- \
  bash -c 'ulimit -n 1024 && exec "$@"' bash "$convert" "${many[@]}"

# Text that is not UTF-8 is refused and named, and the files after it are
# still converted. not_text NAME BYTES (printf format, piped through iconv
# to CODE when one follows)
passage='Ala ma kota\r\ni psa\r\n'
not_text() {
  if [ $# -gt 2 ]; then printf "$2" | iconv -f UTF-8 -t "$3"; else printf "$2"; fi >"$scratch/not-text"
  expect "not UTF-8: $1" 1 "$scratch/first.expected" "not-text: not UTF-8 text: it" -- "$convert" "$scratch/not-text" "$scratch/first.txt"
}
not_text "UTF-16 with its mark" "$passage" UTF-16
not_text "UTF-16 big-endian with its mark" "\xfe\xff\0A\0l\0a"
not_text "UTF-32 with its mark" "$passage" UTF-32
not_text "UTF-32 big-endian with its mark" "\0\0\xfe\xff\0\0\0A"
not_text "UTF-16 without a mark" "$passage" UTF-16LE
not_text "a NUL byte" 'i w domu\0'
printf '\xef\xbb\xbfkot i&nbsp;w&nbsp;domu\n' >"$scratch/utf8-mark.expected"
expect "a UTF-8 mark is text" 0 "$scratch/utf8-mark.expected" "" -- sh -c 'printf "\357\273\277kot i w domu\n" | "$1"' sh "$convert"

# Out of memory, at whatever limit, says so and names the file being read,
# and never aborts. The limits run from too little to start to enough.
{ printf 'kot i <a'; head -c 300000 /dev/zero | tr '\0' x; printf ' b\n'; } >"$scratch/tag.txt"
yes 'kot i pies' | head -c $((5 << 20)) >"$scratch/prose.txt"
cat "$scratch/tag.txt" "$scratch/prose.txt" | "$convert" >"$scratch/memory.expected"
ran_out=0
for kib in $(seq 4096 1024 49152); do
  (ulimit -v "$kib" && exec "$convert" "$scratch/tag.txt" "$scratch/prose.txt") >"$scratch/out" 2>"$scratch/err"
  status=$?
  case $status in
    0) cmp -s "$scratch/out" "$scratch/memory.expected" || fail "memory limit $kib KiB: output differs" ;;
    1)
      ran_out=$((ran_out + 1))
      if [ ! -s "$scratch/err" ] || grep -vxF -e "lumvik-convert: $scratch/tag.txt: out of memory" \
        -e "lumvik-convert: $scratch/prose.txt: out of memory" "$scratch/err" >/dev/null; then
        fail "memory limit $kib KiB: $(cat "$scratch/err")"
      fi
      ;;
    # Too little to start: the loader says so, Debian 13's also when the
    # first thread's TLS does not fit.
    127) grep -qE 'error while loading shared libraries|cannot allocate TLS data structures' "$scratch/err" ||
      fail "memory limit $kib KiB: $(cat "$scratch/err")" ;;
    *) fail "memory limit $kib KiB: exit status $status: $(head -c 300 "$scratch/err")" ;;
  esac
done
[ "$ran_out" -gt 0 ] || fail "out of memory: no limit ran the conversion out of memory"

# A long input is converted in parts side by side: a file, standard input
# and a pipe give what one core gives in blocks, also with the lines kept,
# after another file and in place. Half of it in pre blocks, whose lines
# stay.
{ printf '<pre>\n'; yes "kod w linii" | head -n 40; printf '</pre>\n'; } >"$scratch/pre.html"
for i in $(seq 4000); do cat "$data/passage.txt" "$data/markup.html" "$scratch/pre.html"; done >"$scratch/long.txt"
# One core that this test may run on: the first of its own.
core=$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')
one_core() { taskset -c "$core" "$convert" "$@"; }
one_core <"$scratch/long.txt" >"$scratch/long.expected"
one_core --keep-lines <"$scratch/long.txt" >"$scratch/long-kept.expected"
cat "$scratch/first.txt" "$scratch/long.txt" | one_core >"$scratch/after.expected"
cp "$scratch/long.txt" "$scratch/long-in-place.txt"
expect "long file as on one core" 0 "$scratch/long.expected" "" -- "$convert" "$scratch/long.txt"
expect "long standard input as on one core" 0 "$scratch/long.expected" "" -- sh -c '"$1" <"$2"' sh "$convert" "$scratch/long.txt"
expect "long pipe as on one core" 0 "$scratch/long.expected" "" -- sh -c 'cat "$2" | "$1"' sh "$convert" "$scratch/long.txt"
expect "long file, lines kept" 0 "$scratch/long-kept.expected" "" -- "$convert" --keep-lines "$scratch/long.txt"
expect "long pipe, lines kept" 0 "$scratch/long-kept.expected" "" -- sh -c 'cat "$2" | "$1" --keep-lines' sh "$convert" "$scratch/long.txt"
expect "long file after another" 0 "$scratch/after.expected" "" -- "$convert" "$scratch/first.txt" "$scratch/long.txt"
expect "long file in place" 0 "$scratch/empty" "" -- "$convert" -i "$scratch/long-in-place.txt"
cmp -s "$scratch/long-in-place.txt" "$scratch/long.expected" || fail "long file in place: not as on one core"
# A NUL byte far into a long input is found and named there too.
{ cat "$scratch/long.txt"; printf 'kot\0'; cat "$scratch/long.txt"; } >"$scratch/long-nul.txt"
for how in 'file:"$1" "$2"' 'standard input:"$1" <"$2"' 'pipe:cat "$2" | "$1"'; do
  sh -c "${how#*:}" sh "$convert" "$scratch/long-nul.txt" >/dev/null 2>"$scratch/err"
  status=$?
  [ "$status" -eq 1 ] || fail "long ${how%%:*} with a NUL byte: exit status $status, not 1"
  grep -qx "lumvik-convert: .*: not UTF-8 text: it holds a NUL byte" "$scratch/err" ||
    fail "long ${how%%:*} with a NUL byte: $(cat "$scratch/err")"
done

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
grep -qx "lumvik-convert: standard output: Broken pipe" "$scratch/err" || fail "closed pipe: not named: $(cat "$scratch/err")"

[ "$failures" -eq 0 ] || exit 1
echo "lumvik-convert: all cases passed"
