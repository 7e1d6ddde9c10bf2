#!/usr/bin/env bash
# A newer copy is never overwritten by the conversion of an older one: copy a
# 20 MB text, then, at delays spread over the time its conversion takes, a
# short text; once things settle the clipboard holds the short text
# converted. Needs xvfb, xclip and xdotool.
set -u
lumvik=$1
trials=${2:-10}
source "$(dirname "$0")/xvfb_session.sh"
xvfb_test_session || exit 1
start_lumvik "$lumvik" "$scratch/lumvik.log" || exit 1
xdotool key w
sleep 1.2

# Whole lines, so that no character is cut at the end.
line='To jest długi tekst o kocie i psie, który w domu leży.'
yes "$line" | head -n $((20000000 / (${#line} + 1))) >"$scratch/big.txt"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# copy_big: xclip serves the big text until another program takes the
# clipboard; sets big_owner. Returns once xclip, which reads all of its input
# first, owns the clipboard: its targets lack the charset-marked text that
# Lumvik offers, or it is too busy sending the text to Lumvik to answer.
copy_big() {
  xclip -quiet -selection clipboard -i "$scratch/big.txt" >/dev/null 2>&1 &
  big_owner=$!
  pids+=("$big_owner")
  for _ in $(seq 400); do
    timeout 0.5 xclip -selection clipboard -o -t TARGETS 2>/dev/null |
      grep -q 'charset=utf-8' || return 0
  done
  echo "FAIL: xclip did not take the clipboard with the big text"
  exit 1
}

# How long the big text takes from the copy until Lumvik has put its
# conversion in place, which ends xclip.
copy_big
start=$(now_ms)
for _ in $(seq 300); do kill -0 "$big_owner" 2>/dev/null || break; sleep 0.05; done
kill -0 "$big_owner" 2>/dev/null && { echo "FAIL: the big text was not converted within 15 s"; exit 1; }
took=$(($(now_ms) - start))
echo "the 20 MB text took $took ms to convert"

for trial in $(seq 0 $((trials - 1))); do
  delay=$((took * trial / (trials - 1)))
  copy_big
  sleep "$(awk -v ms="$delay" 'BEGIN { print ms / 1000 }')"
  short="Kopia $trial: a kot"
  printf '%s' "$short" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  pids+=($!)
  expected="Kopia $trial: a&nbsp;kot"
  got=
  for _ in $(seq 60); do
    got=$(timeout 5 xclip -selection clipboard -o 2>/dev/null | head -c 200)
    [ "$got" = "$expected" ] && break
    sleep 0.05
  done
  # Settled: it stays so over the next ticks.
  sleep 1.5
  got=$(timeout 5 xclip -selection clipboard -o 2>/dev/null | head -c 200)
  [ "$got" = "$expected" ] ||
    fail "copy after $delay ms: the clipboard holds '${got:0:60}', not '$expected'"
done

[ "$failures" -eq 0 ] || { cat "$scratch/lumvik.log"; exit 1; }
echo "newer copies: all $trials trials kept the newer copy"
