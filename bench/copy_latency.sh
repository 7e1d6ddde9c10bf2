#!/usr/bin/env bash
# The time from a copy made with xclip to the converted text being on the
# clipboard, with the real program on Xvfb: median and maximum over 20
# copies. Usage: bench/copy_latency.sh [build/lumvik]
set -eu
lumvik=${1:-build/lumvik}
source "$(dirname "$0")/../tests/xvfb_session.sh"
lumvik_switched_on "$lumvik"
sleep 1.5

times=()
for n in $(seq 20); do
  expected="Kopia nr $n: to jest tekst o&nbsp;kocie i&nbsp;psie."
  start=$(date +%s%N)
  printf 'Kopia nr %s: to jest tekst o kocie\ni psie.\n' "$n" | xclip -selection clipboard -i
  until [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$expected" ]; do
    [ $(( $(date +%s%N) - start )) -lt 5000000000 ] || { echo "copy $n was not converted"; exit 1; }
  done
  times+=($(( ($(date +%s%N) - start) / 1000000 )))
  sleep 0.3
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "copy to converted, 20 copies: median $(( (sorted[9] + sorted[10]) / 2 )) ms, maximum ${sorted[19]} ms"
echo "all (ms): ${times[*]}"
