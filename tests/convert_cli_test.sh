#!/usr/bin/env bash
# lumvik-convert end to end: its output, its exit status and its messages.
set -u
convert=$1
data=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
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

"$convert" --help >"$scratch/out" 2>&1 || fail "--help: exit status $?"
grep -q '^Usage: lumvik-convert' "$scratch/out" || fail "--help: no usage line"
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
