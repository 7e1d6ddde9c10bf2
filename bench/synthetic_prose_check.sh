#!/usr/bin/env bash
# Whether the generated prose still stands for the real one: its figures
# beside those of the fortunes-pl files, and its conversion on one core
# within 10% of theirs, timed side by side in one run. Fails when it is not.
# Usage: bench/synthetic_prose_check.sh BUILD-DIR [CORE]
# Needs: fortunes-pl, gawk or mawk.
set -euo pipefail
build=${1:?usage: $0 BUILD-DIR [CORE]}
core=${2:-0}
for program in conversion_bench prose_text text_statistics; do
  [ -x "$build/$program" ] || { echo "$0: build $program first" >&2; exit 1; }
done
[ "$("$build/prose_text" --source)" = fortunes-pl ] ||
  { echo "$0: needs fortunes-pl installed" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The whole of the files at least once over, where each kind of file has
# its share.
size=$((16 << 20))
"$build/prose_text" "$size" --synthetic >"$scratch/synthetic"
"$build/text_statistics" --fortunes "$scratch/synthetic"

taskset -c "$core" "$build/conversion_bench" \
  --benchmark_filter="^Convert(Synthetic)?/$size\$" \
  --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
  --benchmark_format=csv 2>/dev/null >"$scratch/times.csv"
# The best bytes per second of each, the sixth field: the machine may be
# shared, and what others take from a run only slows it.
awk -F, -v size="$size" '
  $1 == "\"Convert/" size "\"" && $6 > real { real = $6 }
  $1 == "\"ConvertSynthetic/" size "\"" && $6 > synthetic { synthetic = $6 }
  END {
    if (real == "" || synthetic == "") { print "no times measured"; exit 1 }
    ratio = synthetic / real
    printf "one core: fortunes-pl %.3f GB/s, generated %.3f GB/s, %.2f of it\n",
      real / 1e9, synthetic / 1e9, ratio
    if (ratio < 0.9 || ratio > 1.1) { print "beyond 10%"; exit 1 }
  }' "$scratch/times.csv"
