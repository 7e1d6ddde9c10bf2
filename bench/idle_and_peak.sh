#!/usr/bin/env bash
# What a big clipboard text costs the running program on Xvfb, for each
# program given (for example this build beside an older one): the peak memory
# growth while it converts a copied 100 MB text, against the text's size, and
# then, with its converted text on the clipboard, the CPU it uses while
# switched on and idle. Needs xvfb, xclip and xdotool.
#   bench/idle_and_peak.sh build/lumvik [OTHER_LUMVIK]...
set -u
source "$(dirname "$0")/../tests/xvfb_session.sh"
scratch=$(mktemp -d)
trap 'kill ${lumvik_pid:-} ${xvfb_pid:-} 2>/dev/null; wait 2>/dev/null; rm -rf "$scratch"' EXIT
size_mb=${SIZE_MB:-100}
idle_s=10

start_xvfb "$scratch" || exit 1
# Whole lines, so that no character is cut at the end.
line='To jest długi tekst o kocie i psie, który w domu leży.'
yes "$line" | head -n $((size_mb * 1000000 / (${#line} + 1))) >"$scratch/big.txt"

hwm_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

for program in "$@"; do
  start_lumvik "$program" "$scratch/lumvik.log" || exit 1
  xdotool key w
  sleep 2
  before=$(hwm_kb "$lumvik_pid")
  start=$(date +%s%N)
  xclip -quiet -selection clipboard -i "$scratch/big.txt" >/dev/null 2>&1 &
  owner=$!
  # xclip ends once the program has put its conversion on the clipboard.
  for _ in $(seq 1200); do kill -0 "$owner" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$owner" 2>/dev/null; then
    echo "$program: the $size_mb MB text was not converted within 60 s"
    kill "$owner"
    exit 1
  fi
  took_ms=$((($(date +%s%N) - start) / 1000000))
  sleep 3
  after=$(hwm_kb "$lumvik_pid")
  cpu_before=$(cpu_ticks "$lumvik_pid")
  sleep "$idle_s"
  cpu_after=$(cpu_ticks "$lumvik_pid")
  # A tick that works for c seconds delays the next by as much, so a share u
  # of a core means c = u / (1 - u) per tick.
  awk -v p="$program" -v mb="$size_mb" -v b="$before" -v a="$after" -v t="$took_ms" \
    -v c0="$cpu_before" -v c1="$cpu_after" -v hz="$hz" -v s="$idle_s" 'BEGIN {
      growth = (a - b) / 1000
      u = (c1 - c0) / hz / s
      per_tick = u < 1 ? 1000 * u / (1 - u) : -1
      printf "%s\n  copy to converted %d ms; peak growth %.0f MB = %.2f x the text\n", p, t, growth, growth / mb
      printf "  idle while on with the converted text: %.2f%% of a core, %.1f ms CPU per tick\n", 100 * u, per_tick
    }'
  kill "$lumvik_pid"
  wait "$lumvik_pid" 2>/dev/null
done
