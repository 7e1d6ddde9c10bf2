#!/usr/bin/env bash
# The README's Wayland table, measured: each compositor (sway, KWin,
# Weston, mutter, those installed) runs tests/e2e_compositor_test.sh three
# times per program given, and each cell says in how many runs the copy was
# converted within 2 s and the median time from copy to converted text. Two
# programs, e.g. an older build beside this one, are measured side by side
# in the same run.
#   bench/wayland_table.sh [build/lumvik] [OTHER_LUMVIK]...
set -u
here=$(dirname "$0")
programs=("${@:-build/lumvik}")
runs=3
columns=("a copy in a Wayland program, Lumvik in the background"
  "of three in a row"
  "a copy in an X11 program, pasted in a Wayland one")

median() { sort -n | awk '{ a[NR] = $1 } END { if (NR) print a[int((NR + 1) / 2)] " ms"; else print "-" }'; }

echo "| compositor | program | wl-copy *i w domu*, Lumvik not focused | three copies in a row | copy in an X11 program, paste in a Wayland one |"
echo "|---|---|---|---|---|"
for compositor in sway kwin weston mutter; do
  for program in "${programs[@]}"; do
    log=$(mktemp)
    for _ in $(seq "$runs"); do
      bash "$here/../tests/e2e_compositor_test.sh" "$compositor" "$program" >>"$log" 2>&1
      [ $? -eq 77 ] && break
    done
    if grep -q ': skipped' "$log"; then
      rm -f "$log"
      continue
    fi
    row="| $compositor | \`$program\` |"
    for column in "${columns[@]}"; do
      converted=$(grep -F "$column" "$log" | grep -c 'converted in')
      tried=$(grep -F "$column" "$log" | grep -c -e 'converted in' -e 'FAIL')
      time=$(grep -F "$column" "$log" | sed -n 's/.*converted in \([0-9]*\) ms.*/\1/p' | median)
      row="$row $converted/$tried, $time |"
    done
    echo "$row"
    rm -f "$log"
  done
done
