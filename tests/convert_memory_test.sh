#!/usr/bin/env bash
# lumvik-convert on 1 GiB inputs streamed through a pipe, none kept on disk:
# the peak memory stays bounded and the result is whole.
# Needs: time (the /usr/bin/time program), coreutils.
set -u
convert=$1
source "$(dirname "$0")/checks.sh"
limit_kib=$((64 * 1024))
gib=$((1 << 30))
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# bounded NAME EXPECTED-OUTPUT-BYTES OPTIONS... (input on standard input)
bounded() {
  local name=$1 bytes=$2
  shift 2
  /usr/bin/time -f %M -o "$scratch/peak" "$convert" "$@" | wc -c >"$scratch/size"
  local status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] || fail "$name: exit status $status"
  local peak size
  peak=$(tail -n 1 "$scratch/peak")
  size=$(cat "$scratch/size")
  [ "$peak" -le "$limit_kib" ] || fail "$name: peak memory $peak KiB, over $limit_kib KiB"
  [ "$size" -eq "$bytes" ] || fail "$name: $size bytes out, not $bytes"
  echo "$name: peak $peak KiB, $size bytes out"
}

zeros() { head -c "$1" /dev/zero | tr '\0' "$2"; }

# Prose: its three one-letter words each gain five bytes.
line='kot i w domu, a pies'
lines=$((gib / (${#line} + 1)))
bounded "prose" $((lines * (${#line} + 1 + 15))) --keep-lines \
  < <(yes "$line" | head -n "$lines")

# A run of blanks past the look-ahead stays as it is, and untied.
bounded "one run of blanks" $((5 + gib + 1 + 4 + 1)) \
  < <(printf 'kot i'; zeros "$gib" ' '; printf '\npies\n')

bounded "a tag that never closes" $((5 + 6 + 2 + gib + 2 + 1)) \
  < <(printf 'kot i <a'; zeros "$gib" x; printf ' b\n')

bounded "blank lines kept" $((5 + gib + 5)) --keep-lines \
  < <(printf 'kot i'; zeros "$gib" '\n'; printf 'pies\n')

[ "$failures" -eq 0 ] || exit 1
echo "lumvik-convert: memory stays bounded"
