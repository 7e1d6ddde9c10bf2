#!/usr/bin/env bash
# lumvik-convert run again on its own output changes nothing: with an element
# left open at the end, and past the look-ahead, where the join shortens the
# text.
set -u
convert=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/checks.sh"

# again NAME OPTIONS... (input in $scratch/in): three runs, one result
again() {
  local name=$1
  shift
  "$convert" "$@" <"$scratch/in" >"$scratch/1" || fail "$name: exit status $?"
  "$convert" "$@" <"$scratch/1" >"$scratch/2" || fail "$name: exit status $?"
  "$convert" "$@" <"$scratch/2" >"$scratch/3" || fail "$name: exit status $?"
  cmp -s "$scratch/1" "$scratch/2" && cmp -s "$scratch/2" "$scratch/3" ||
    fail "$name: $(wc -c <"$scratch/1"), $(wc -c <"$scratch/2"), $(wc -c <"$scratch/3") bytes"
}

printf 'tekst\n<pre>\nx = 1\n' >"$scratch/in"
again "a pre left open"
printf '<code>' >"$scratch/in"
again "a code left open"
printf '<code>' | "$convert" >"$scratch/out"
[ "$(od -An -c "$scratch/out" | tr -d ' ')" = '<code>' ] ||
  fail "a code left open gains: $(od -An -c "$scratch/out")"

{
  printf '<![CDATA[x'
  head -c 70000 /dev/zero | tr '\0' '\n'
  printf '<!-- a\nb > i\nw -->'
} >"$scratch/in"
again "a comment past a tag too long"
again "a comment past a tag too long, lines kept" --keep-lines

# In place, the file stays as it is from the first run on.
printf 'tekst\n<pre>\nx = 1\n' >"$scratch/file"
for run in 1 2 3; do
  "$convert" -i "$scratch/file" || fail "in place: exit status $?"
  [ "$(wc -c <"$scratch/file")" -eq 18 ] ||
    fail "in place, run $run: $(wc -c <"$scratch/file") bytes, not 18"
done

[ "$failures" -eq 0 ] || exit 1
echo "lumvik-convert: a second run changes nothing"
